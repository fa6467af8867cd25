#pragma once
// Scene objects and their components.
//
// Objects form a tree: a parent owns its children in order (child index = order, so paths
// such as "1/1/0/0" address parts of a template copy). Every object has an active flag, a UI
// rectangle and a 3D transform, and any number of components.
//
// Component lifecycle, in this fixed order:
//   Awake      once, when the object is first active in the hierarchy (at creation if so)
//   OnEnable   each time the component becomes enabled and its object active in hierarchy
//   Start      once, in the frame's start phase, before the component's first Update
//   Update     every frame while enabled and active
//   FixedUpdate  every fixed step while enabled and active
//   OnDisable  when disabled, deactivated, or before destruction
//   OnDestroy  once, when the object or component is destroyed (only if Awake ran)
// Destroy is deferred to the end of the frame; handles read as absent from the call on.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Math.h"
#include "engine/Ref.h"
#include "engine/Routine.h"

namespace engine {

class GameObject;
class Fields;
class Scene;
class ComponentRegistry;

struct Transform {
  Vec3 localPosition;
  Quat localRotation;
  Vec3 localScale{1, 1, 1};
};

// Layout rectangle of a UI object, relative to its parent's rectangle.
struct RectTransform {
  Vec2 anchorMin{0.5f, 0.5f};
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;
  Vec2 sizeDelta{100, 100};
};

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  virtual ~Component();
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  // Lifecycle hooks (see the file comment for their order).
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void FixedUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

  // Reads (and names) the properties that scene files may set; see Scene.h.
  virtual void Serialize(Fields& /*fields*/) {}
  // The registered type name (set when the registry makes the component).
  const std::string& typeName() const { return typeName_; }

  GameObject& gameObject() const { return *object_; }
  bool enabled() const { return enabled_; }
  void SetEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool IsAlive() const { return !destroyed_; }
  bool hasStarted() const { return started_; }

  // Starts a routine on this component: its first step runs now. Refused (logged) when the
  // object is inactive, as such a routine would never run.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  void SetEnabledSilently(bool on) { enabled_ = on; }  // before the component is attached

  template <class T = Component>
  Ref<T> ref() {
    return Ref<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

 private:
  friend class GameObject;
  friend class World;
  friend class ComponentRegistry;
  friend struct detail::RoutineState;
  GameObject* object_ = nullptr;
  std::string typeName_;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool onEnableCalled_ = false;  // OnEnable ran and OnDisable has not yet
  bool destroyed_ = false;
  std::vector<std::shared_ptr<detail::RoutineState>> routines_;
};

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  explicit GameObject(std::string name = "GameObject");
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  // Creates an object under `parent` (a scene root when null), active.
  static GameObject* Create(std::string name, GameObject* parent = nullptr);

  const std::string& name() const { return name_; }
  void SetName(std::string n) { name_ = std::move(n); }
  bool activeSelf() const { return active_; }
  bool activeInHierarchy() const;
  void SetActive(bool on);
  bool IsAlive() const { return !destroyed_; }
  // The physics layer, 0..31: casts and overlaps filter by it, contact reports tell it. A value
  // outside that range is refused (logged) and the layer stays as it was.
  int layer() const { return layer_; }
  void SetLayer(int layer);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  RectTransform& rect() { return rect_; }
  const RectTransform& rect() const { return rect_; }
  // The world position from the parent chain of 3D transforms.
  Vec3 WorldPosition() const;
  Quat WorldRotation() const;

  GameObject* parent() const { return parent_; }
  int childCount() const { return static_cast<int>(children_.size()); }
  GameObject* GetChild(int index) const;
  int siblingIndex() const;
  // Moves this object under `parent` (a scene root when null) at `index` (-1: last).
  void SetParent(GameObject* parent, int index = -1);
  // Child by index path ("1/1/0/0"); null when a step is missing or malformed.
  GameObject* FindByPath(std::string_view path) const;
  // First descendant (depth first, including inactive) with this name; null when none.
  GameObject* FindChild(std::string_view name) const;
  const std::vector<std::shared_ptr<GameObject>>& children() const { return children_; }

  template <class T>
  T* GetComponent() const {
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (const auto& ch : children_)
      if (ch->IsAlive())
        if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T>
  void GetComponentsInChildren(std::vector<T*>& out, bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy()) return;
    for (const auto& c : components_)
      if (c->IsAlive())
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (const auto& ch : children_)
      if (ch->IsAlive()) ch->GetComponentsInChildren<T>(out, includeInactive);
  }
  template <class T, class... Args>
  T* AddComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  // Adds an already built component (the scene loader's path); runs Awake/OnEnable as due.
  // Components added in code keep an empty typeName(); the registry names those it makes.
  void Attach(std::shared_ptr<Component> c, bool runLifecycle = true);
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  Ref<GameObject> ref() { return Ref<GameObject>(shared_from_this()); }

  // Engine internals for the scene builder and the world; App code never calls these.
  void SetActiveSilently(bool on) { active_ = on; }
  void SetParentSilently(GameObject* p) { parent_ = p; }
  void AdoptChild(std::shared_ptr<GameObject> child);
  void RunAwakeAndEnable();
  void RunDisableHooks();
  void MarkDestroyedTree();
  void RunDestroyHooks();

 private:
  friend class World;
  friend class Component;
  void PropagateActive(bool wasActive);

  std::string name_;
  bool active_ = true;
  bool destroyed_ = false;
  bool persistent_ = false;
  int layer_ = 0;
  GameObject* parent_ = nullptr;
  Transform transform_;
  RectTransform rect_;
  std::vector<std::shared_ptr<GameObject>> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

// Destroys an object (with its children) or a component at the end of this frame. Handles
// read as absent at once; destroying an absent target does nothing.
void Destroy(GameObject* object);
void Destroy(Component* component);
template <class T>
void Destroy(const Ref<T>& handle) {
  if (T* t = handle.get()) Destroy(t);
}
// Keeps a root object (and its subtree) alive across every scene load.
void DontDestroyOnLoad(GameObject* object);

// First live object (depth first over the scene's roots, then the persistent roots) that has a
// component of type T; inactive ones count only with `includeInactive`.
template <class T>
T* FindObjectOfType(bool includeInactive = false);

}  // namespace engine
