#pragma once
// Scenes, templates and the component registry.
//
// A scene is assets/scenes/<Name>.json; a UI template is assets/resources/<path>.json (for
// example "UI/LoaderPrefab"). Both describe objects the same way:
//   { "name": "Canvas", "id": "canvas", "active": true,
//     "rect": { "anchorMin": [0,0], "anchorMax": [1,1], "pivot": [0.5,0.5],
//               "pos": [0,0], "size": [0,0] },
//     "transform": { "position": [0,0,0], "rotation": [0,0,0], "scale": [1,1,1] },
//     "components": [ { "type": "Canvas", "sortingOrder": 1 },
//                     { "type": "Home", "titleText": "#title", "AlertPrefab": "UI/Alert" } ],
//     "children": [ ... ] }
// A scene file is { "objects": [ ... ] }; a template file is one object. "layer" (0..31, default
// 0) puts an object on a physics layer (Physics.h); an object that names a template may set it.
// Component properties are read through Component::Serialize: "#id" names another object of
// the same file (a scene, or the template copy being made), a template field takes a resource
// path. Loading a scene is deferred to the end of the frame; the last request wins.
//
// An object may instead name a template, built in its place:
//   { "name": "Player1Panel", "template": "UI/Game/PlayerPanelPrefab", "scope": "p1",
//     "id": "panel1", "active": true, "rect": { "pos": [0, 190] },
//     "overrides": { "Plays": { "Text": { "text": "Plays O" } },
//                    "Avatar/Mark": { "active": false, "Image": { "color": "#FF0000" } } } }
// The name, activity and rectangle fields lie over the template root's; each override names a
// part by its child names from the template root ("" is the root) and lays properties over the
// first component of that type (or sets the part's activity). With a "scope" the copy's ids
// are reachable from the rest of the file as "#p1/<id>" (scopes chain: "#hall/left/label");
// without one they stay private to the copy. Inside the copy "#id" still names its own ids.
// Templates may nest; a template that contains itself is refused (logged).
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/GameObject.h"
#include "engine/Math.h"
#include "engine/Ref.h"

namespace engine {

// A parsed template; copies are made with Instantiate.
class Prefab {
 public:
  Prefab() = default;
  // Loads the template at a resource path; an empty Prefab when missing or malformed (logged).
  static Prefab Load(std::string_view resourcePath);
  // A template from a JSON object in memory (tests, generated UI).
  static Prefab FromJson(const nlohmann::ordered_json& object, std::string path = "");
  explicit operator bool() const { return data_ != nullptr; }
  const std::string& path() const { return path_; }
  const nlohmann::ordered_json* data() const { return data_.get(); }

 private:
  std::shared_ptr<const nlohmann::ordered_json> data_;
  std::string path_;
};

// Path of a resource file under <assets>/resources; empty when the name is unsafe (absolute,
// or stepping out with "..").
std::string ResourcePath(std::string_view relative);

// Copies a template under `parent` (a scene root when null). Null when the template is empty.
GameObject* Instantiate(const Prefab& prefab, GameObject* parent = nullptr);

// Visitor over a component's properties. While a scene or template is built it reads values
// from the file; unknown or wrongly typed values are logged and leave the field unchanged.
class Fields {
 public:
  using Json = nlohmann::ordered_json;
  using Resolver = std::function<GameObject*(std::string_view id)>;
  Fields(const Json& props, std::string context, Resolver resolve);

  void operator()(std::string_view key, int& v);
  void operator()(std::string_view key, float& v);
  void operator()(std::string_view key, double& v);
  void operator()(std::string_view key, bool& v);
  void operator()(std::string_view key, std::string& v);
  void operator()(std::string_view key, Vec2& v);
  void operator()(std::string_view key, Vec3& v);
  void operator()(std::string_view key, Color& v);
  void operator()(std::string_view key, Prefab& v);
  void operator()(std::string_view key, std::vector<int>& v);
  void operator()(std::string_view key, std::vector<float>& v);
  void operator()(std::string_view key, std::vector<std::string>& v);
  void operator()(std::string_view key, std::vector<Vec3>& v);
  void operator()(std::string_view key, std::vector<Prefab>& v);
  void operator()(std::string_view key, Ref<GameObject>& v);
  void operator()(std::string_view key, std::vector<Ref<GameObject>>& v);
  template <class T>
  requires std::is_base_of_v<Component, T>
  void operator()(std::string_view key, Ref<T>& v) {
    ObjectRef(key, [&v, this, key](GameObject* o) { v = ComponentOf<T>(o, key); });
  }
  template <class T>
  requires std::is_base_of_v<Component, T>
  void operator()(std::string_view key, std::vector<Ref<T>>& v) {
    ObjectRefList(key, [&v, this, key](const std::vector<GameObject*>& os) {
      v.clear();
      for (GameObject* o : os) v.push_back(ComponentOf<T>(o, key));
    });
  }
  // Enums stored as their integer value.
  template <class E>
  requires std::is_enum_v<E>
  void operator()(std::string_view key, E& v) {
    int i = static_cast<int>(v);
    (*this)(key, i);
    v = static_cast<E>(i);
  }

  bool Has(std::string_view key) const;
  const Json* Raw(std::string_view key) const;
  // Fields over an object nested in these properties (an entry of a list of settings), with
  // the same "#id" resolution. `object` must live inside these properties.
  Fields Nested(const Json& object, std::string_view what) const;

 private:
  template <class T>
  Ref<T> ComponentOf(GameObject* o, std::string_view key) {
    if (o == nullptr) return Ref<T>();
    T* t = o->GetComponent<T>();
    if (t == nullptr) {
      MissingComponent(key, o);
      return Ref<T>();
    }
    return t->template ref<T>();
  }
  void MissingComponent(std::string_view key, GameObject* o);
  void ObjectRef(std::string_view key, std::function<void(GameObject*)> set);
  void ObjectRefList(std::string_view key,
                     std::function<void(const std::vector<GameObject*>&)> set);
  void Bad(std::string_view key, std::string_view expected);

  const Json& props_;
  std::string context_;
  Resolver resolve_;
};

// Component types by name, for scene files.
class ComponentRegistry {
 public:
  using Factory = std::function<std::shared_ptr<Component>()>;
  static void Register(std::string name, Factory factory);
  static std::shared_ptr<Component> Create(std::string_view name);
  static bool Has(std::string_view name);
};

template <class T>
struct ComponentRegistrar {
  explicit ComponentRegistrar(const char* name) {
    ComponentRegistry::Register(name, [] { return std::make_shared<T>(); });
  }
};

#define QV_REGISTER_COMPONENT(Type) \
  static const ::engine::ComponentRegistrar<Type> qvRegistrar_##Type(#Type)

class SceneManager {
 public:
  // Requests a scene by name; carried out at the end of the frame. An unknown name is logged
  // as an error and nothing else happens.
  static void LoadScene(std::string_view name);
  static std::string GetActiveSceneName();
  static bool SceneExists(std::string_view name);
  // File of a scene: <assets>/scenes/<name>.json.
  static std::string ScenePath(std::string_view name);
  // Loads a scene at once (start-up and tests, outside a frame).
  static bool LoadSceneNow(std::string_view name);
  static std::string PendingScene();
};

// Finds a live object by a path: a chain of names from a root ("Canvas/Panel/Title"), where a
// step may also be a child index ("Alert/1/1/0/0"). The first name is looked for among the
// scene's roots, then the persistent roots, then anywhere. Null when a step is missing.
GameObject* FindObject(std::string_view path);

// Everything alive: the scene's roots and the persistent roots. One per process.
class World {
 public:
  static World& Get();

  const std::vector<std::shared_ptr<GameObject>>& roots() const { return roots_; }
  const std::vector<std::shared_ptr<GameObject>>& persistentRoots() const { return persistent_; }
  const std::string& activeSceneName() const { return sceneName_; }

  // Visits every live object depth first: scene roots, then persistent roots.
  void ForEachObject(const std::function<void(GameObject&)>& fn, bool includeInactive) const;

  // Frame phases the engine runs in order.
  void RunStarts();
  void RunUpdates();
  void RunFixedUpdates();
  void FlushDestroys();
  void ApplyPendingLoad();

  // Drops every object, persistent ones too, running OnDisable/OnDestroy (tests, shutdown).
  void Clear();

  // Internal: used by objects, components and the loader.
  void AddRoot(std::shared_ptr<GameObject> o);
  std::shared_ptr<GameObject> DetachRoot(GameObject* o);
  void MarkDestroy(GameObject* o);
  void MarkDestroy(Component* c);
  void MakePersistent(GameObject* o);
  void RequestLoad(std::string name);
  bool LoadNow(const std::string& name);
  const std::string& pendingLoad() const { return pendingLoad_; }

 private:
  void DestroyObjectNow(const std::shared_ptr<GameObject>& o);
  std::vector<std::shared_ptr<GameObject>> roots_;
  std::vector<std::shared_ptr<GameObject>> persistent_;
  std::vector<std::weak_ptr<GameObject>> pendingObjects_;
  std::vector<std::weak_ptr<Component>> pendingComponents_;
  std::string sceneName_;
  std::string pendingLoad_;
};

template <class T>
T* FindObjectOfType(bool includeInactive) {
  T* found = nullptr;
  World::Get().ForEachObject(
      [&](GameObject& o) {
        if (found == nullptr) found = o.GetComponent<T>();
      },
      includeInactive);
  return found;
}

}  // namespace engine
