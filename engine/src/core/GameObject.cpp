/*
 * Keeps the object tree and drives the lifecycle of the components on it: Awake once, OnEnable and
 * OnDisable in pairs, then OnDestroy. A parent owns its children through shared pointers, and the
 * World holds the roots. SetActive and SetParent note whether the object was active, make the
 * change and let PropagateActive run the hooks for the subtree. Hooks may edit the tree, so the
 * walks that call them work on copies of the lists.
 */
#include "engine/GameObject.h"

#include <algorithm>
#include <charconv>

#include "engine/Log.h"
#include "engine/Scene.h"
#include "routine_internal.h"

namespace engine {

Component::~Component() = default;

bool Component::isActiveAndEnabled() const {
  return !destroyed_ && enabled_ && object_ != nullptr && object_->activeInHierarchy();
}

void Component::SetEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  // While the object is inactive or the component has not awoken, only enabled_ changes;
  // RunAwakeAndEnable reads it later.
  if (object_ == nullptr || !object_->activeInHierarchy() || !awoken_ || destroyed_) return;
  if (on && !onEnableCalled_) {
    // The flag changes before the hook runs, so a hook that toggles the component again still gets
    // OnEnable and OnDisable in pairs.
    onEnableCalled_ = true;
    OnEnable();
  } else if (!on && onEnableCalled_) {
    onEnableCalled_ = false;
    OnDisable();
  }
}

RoutineHandle Component::StartRoutine(Routine routine) {
  if (!routine.valid()) return {};
  // enabled_ is not tested here: a disabled component on an active object may start routines, and
  // SetEnabled(false) does not itself stop them.
  if (destroyed_ || object_ == nullptr || !object_->activeInHierarchy()) {
    Log::Warning("StartRoutine refused: object '" + (object_ ? object_->name() : std::string()) +
                 "' is inactive or destroyed");
    return {};
  }
  auto s = detail::StartRoutineState(std::move(routine), this);
  if (!s) return {};
  // Ended routines are dropped at each start, so the list does not grow with every routine ever
  // run.
  std::erase_if(routines_, [](const std::shared_ptr<detail::RoutineState>& r) {
    return r->stopped || r->wait == detail::WaitKind::Done;
  });
  // The weak pointer has to be taken before s is moved into the list. The handle does not keep the
  // routine alive, and one that has already ended is not stored.
  std::weak_ptr<detail::RoutineState> w = s;
  if (!s->stopped && s->wait != detail::WaitKind::Done) routines_.push_back(std::move(s));
  return RoutineHandle(w);
}

void Component::StopRoutine(RoutineHandle& handle) {
  if (auto s = handle.state().lock()) detail::StopRoutineState(*s);
  handle.reset();
}

void Component::StopAllRoutines() {
  auto copy = routines_;
  for (auto& s : copy) detail::StopRoutineState(*s);
  // States still marked running stay listed; the next StartRoutine drops them once they are
  // stopped or done.
  std::erase_if(routines_,
                [](const std::shared_ptr<detail::RoutineState>& r) { return !r->running; });
}

GameObject::GameObject(std::string name) : name_(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name, GameObject* parent) {
  auto o = std::make_shared<GameObject>(std::move(name));
  GameObject* raw = o.get();
  if (parent != nullptr) {
    o->parent_ = parent;
    parent->children_.push_back(std::move(o));
  } else {
    World::Get().AddRoot(std::move(o));
  }
  return raw;
}

bool GameObject::activeInHierarchy() const {
  // One inactive or destroyed ancestor is enough to make the whole branch below it inactive.
  for (const GameObject* o = this; o != nullptr; o = o->parent_)
    if (!o->active_ || o->destroyed_) return false;
  return true;
}

void GameObject::SetActive(bool on) {
  if (active_ == on) return;
  bool was = activeInHierarchy();
  active_ = on;
  PropagateActive(was);
}

// Runs the hooks for a change of this subtree's activity.
void GameObject::PropagateActive(bool wasActive) {
  bool now = activeInHierarchy();
  // Under an inactive parent both values are false, so switching active_ there runs no hooks until
  // the parent comes on.
  if (now == wasActive) return;
  if (now) {
    RunAwakeAndEnable();
  } else {
    // Deactivated: components are disabled and their routines end, as they would not run
    // while hidden and must not resume into a state that moved on.
    RunDisableHooks();
  }
}

void GameObject::RunAwakeAndEnable() {
  if (!activeInHierarchy()) return;
  // The copied shared pointers keep a component alive to the end of the loop even if a hook
  // removes it from the object.
  auto comps = components_;
  for (auto& c : comps) {
    if (c->destroyed_) continue;
    if (!c->awoken_) {
      // Set before the call, so that Awake switching its own object off and on does not run Awake
      // a second time.
      c->awoken_ = true;
      c->Awake();
    }
    if (!activeInHierarchy()) return;  // Awake may deactivate or destroy its object
    if (c->enabled_ && !c->onEnableCalled_ && !c->destroyed_) {
      c->onEnableCalled_ = true;
      c->OnEnable();
    }
  }
  // Children that are switched off themselves are passed over; their components awake when
  // SetActive reaches them.
  auto kids = children_;
  for (auto& ch : kids)
    if (ch->active_ && !ch->destroyed_) ch->RunAwakeAndEnable();
}

void GameObject::Attach(std::shared_ptr<Component> c, bool runLifecycle) {
  c->object_ = this;
  Component* raw = c.get();
  components_.push_back(std::move(c));
  // On an inactive object, or without runLifecycle, the component is only stored, and its Awake is
  // left to RunAwakeAndEnable.
  if (!runLifecycle || !activeInHierarchy()) return;
  raw->awoken_ = true;
  raw->Awake();
  if (raw->enabled_ && !raw->destroyed_ && activeInHierarchy() && !raw->onEnableCalled_) {
    raw->onEnableCalled_ = true;
    raw->OnEnable();
  }
}

void GameObject::AdoptChild(std::shared_ptr<GameObject> child) {
  child->parent_ = this;
  children_.push_back(std::move(child));
}

void GameObject::RunDisableHooks() {
  auto comps = components_;
  for (auto& c : comps) {
    if (c->destroyed_) continue;
    // Routines end before OnDisable, and also on components that are disabled and so get no
    // OnDisable.
    c->StopAllRoutines();
    if (c->onEnableCalled_) {
      c->onEnableCalled_ = false;
      c->OnDisable();
    }
  }
  auto kids = children_;
  for (auto& ch : kids)
    if (!ch->destroyed_) ch->RunDisableHooks();
}

// Only sets flags, for the whole subtree. RunDisableHooks skips what is marked, so it has to run
// before this if OnDisable is to be called.
void GameObject::MarkDestroyedTree() {
  destroyed_ = true;
  for (auto& c : components_) c->destroyed_ = true;
  for (auto& ch : children_) ch->MarkDestroyedTree();
}

void GameObject::RunDestroyHooks() {
  auto comps = components_;
  for (auto& c : comps) {
    // A component that never awoke gets no OnDestroy, and clearing the flag keeps a second pass
    // from calling it again.
    if (c->awoken_) {
      c->awoken_ = false;
      c->OnDestroy();
    }
    c->routines_.clear();
  }
  auto kids = children_;
  for (auto& ch : kids) ch->RunDestroyHooks();
}

void GameObject::SetLayer(int layer) {
  if (layer < 0 || layer > 31) {
    Log::Error("object '" + name_ + "': layer " + std::to_string(layer) + " is not in 0..31");
    return;
  }
  layer_ = layer;
}

// Climbs from the object to its root, applying scale, then rotation, then position of each
// ancestor. A local x of 1 under an unrotated parent with scale 2 at x 10 gives 1 * 2 + 10 = 12.
Vec3 GameObject::WorldPosition() const {
  Vec3 p = transform_.localPosition;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_) {
    p = Vec3{p.x * o->transform_.localScale.x, p.y * o->transform_.localScale.y,
             p.z * o->transform_.localScale.z};
    p = o->transform_.localRotation * p + o->transform_.localPosition;
  }
  return p;
}

Quat GameObject::WorldRotation() const {
  Quat q = transform_.localRotation;
  for (const GameObject* o = parent_; o != nullptr; o = o->parent_)
    q = o->transform_.localRotation * q;
  return q;
}

GameObject* GameObject::GetChild(int index) const {
  if (index < 0 || index >= childCount()) return nullptr;
  return children_[static_cast<std::size_t>(index)].get();
}

int GameObject::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : World::Get().roots();
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

void GameObject::SetParent(GameObject* newParent, int index) {
  // The walk starts at newParent itself, so parenting an object to itself is refused along with
  // any descendant. Such a cycle would make the upward loops endless.
  for (GameObject* p = newParent; p != nullptr; p = p->parent_)
    if (p == this) {
      Log::Error("SetParent refused: '" + name_ + "' cannot become its own descendant");
      return;
    }
  bool was = activeInHierarchy();
  // Holds the object alive between leaving the old list and entering the new one.
  std::shared_ptr<GameObject> self;
  if (parent_ != nullptr) {
    auto& list = parent_->children_;
    auto it = std::find_if(list.begin(), list.end(), [this](auto& c) { return c.get() == this; });
    if (it == list.end()) return;
    self = *it;
    list.erase(it);
  } else {
    self = World::Get().DetachRoot(this);
    if (!self) return;
  }
  parent_ = newParent;
  if (newParent != nullptr) {
    auto& list = newParent->children_;
    // The index counts places after the removal: moving A to 2 within A, B, C leaves B, C and
    // gives B, C, A. A negative or too large index appends, and for a new root the index is not
    // used.
    if (index < 0 || index > static_cast<int>(list.size())) index = static_cast<int>(list.size());
    list.insert(list.begin() + index, std::move(self));
  } else {
    World::Get().AddRoot(std::move(self));
  }
  PropagateActive(was);
}

// The path is child indices, not names: "0/2" is the third child of the first child. An empty path
// returns this object, and an empty step as in "/1" fails, though a trailing slash is accepted.
GameObject* GameObject::FindByPath(std::string_view path) const {
  const GameObject* cur = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view step = path.substr(0, slash);
    int index = -1;
    auto [ptr, ec] = std::from_chars(step.data(), step.data() + step.size(), index);
    if (ec != std::errc() || ptr != step.data() + step.size()) return nullptr;
    cur = cur->GetChild(index);
    if (cur == nullptr || cur->destroyed_) return nullptr;
    if (slash == std::string_view::npos) break;
    path.remove_prefix(slash + 1);
  }
  return const_cast<GameObject*>(cur);
}

// Searches depth first, so a match deep under the first child wins over a second child of that
// name. Destroyed children are skipped with all below them.
GameObject* GameObject::FindChild(std::string_view name) const {
  for (const auto& ch : children_) {
    if (ch->destroyed_) continue;
    if (ch->name_ == name) return ch.get();
    if (auto* f = ch->FindChild(name)) return f;
  }
  return nullptr;
}

void Destroy(GameObject* object) {
  if (object != nullptr && object->IsAlive()) World::Get().MarkDestroy(object);
}

void Destroy(Component* component) {
  if (component != nullptr && component->IsAlive()) World::Get().MarkDestroy(component);
}

void DontDestroyOnLoad(GameObject* object) {
  if (object != nullptr) World::Get().MakePersistent(object);
}

}  // namespace engine
