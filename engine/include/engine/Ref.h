#pragma once
// Handles to objects and components that read as absent once their target is destroyed, so a
// "when present" check is always safe, whatever happened to the target meanwhile.
#include <cassert>
#include <cstddef>
#include <memory>
#include <type_traits>

namespace engine {

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT: a null handle reads naturally
  explicit Ref(const std::shared_ptr<T>& p) : p_(p) {}
  template <class U>
  requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& o)
      : p_(o.weak()) {}  // NOLINT: upcasts are implicit

  // The target, or nullptr when it was never set, is destroyed or is being destroyed.
  T* get() const {
    T* t = p_.lock().get();
    return (t != nullptr && t->IsAlive()) ? t : nullptr;
  }
  explicit operator bool() const { return get() != nullptr; }
  T* operator->() const {
    T* t = get();
    assert(t != nullptr && "dereferenced an absent handle");
    return t;
  }
  T& operator*() const { return *operator->(); }
  void reset() { p_.reset(); }
  const std::weak_ptr<T>& weak() const { return p_; }
  template <class U>
  bool operator==(const Ref<U>& o) const {
    return get() == o.get();
  }
  bool operator==(std::nullptr_t) const { return get() == nullptr; }

 private:
  std::weak_ptr<T> p_;
};

}  // namespace engine
