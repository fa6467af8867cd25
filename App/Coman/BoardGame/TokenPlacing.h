#pragma once
// Placing the tokens of the dice-and-token games on their scene points.
#include <engine/GameObject.h>
#include <engine/Ref.h>

#include <cstddef>
#include <vector>

namespace token_placing {

// Entry i of a list of scene references, or null when i is out of range or the object is gone.
template <class T>
T* At(const std::vector<engine::Ref<T>>& list, int i) {
  if (i < 0 || static_cast<std::size_t>(i) >= list.size()) return nullptr;
  return list[static_cast<std::size_t>(i)].get();
}

inline void SetScale(engine::GameObject* o, float s) {
  if (o != nullptr) o->transform().localScale = engine::Vec3{s, s, 1};
}

// Puts `token` on `point`, offset by (dx, dy), at scale `s`.
inline void Place(engine::GameObject* token, engine::GameObject* point, float dx, float dy,
                  float s) {
  if (token == nullptr || point == nullptr) return;
  token->rect().anchoredPosition =
      engine::Vec2{point->rect().anchoredPosition.x + dx, point->rect().anchoredPosition.y + dy};
  token->transform().localPosition.z = 0;
  SetScale(token, s);
}

}  // namespace token_placing
