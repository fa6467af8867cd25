/*
 * Runs one pop-up from creation to removal as a coroutine: the copy is made first, then replaces
 * the one in `*slot`, gets its text and close handler, and is destroyed after the wait.
 */
#include "Coman/TimedMessage.h"

#include <engine/Log.h>
#include <engine/UI.h>

#include "Coman/ButtonExtension.h"

engine::Routine ShowTimedMessage(engine::Prefab prefab, engine::Ref<engine::GameObject> parent,
                                 engine::Ref<engine::GameObject>* slot, std::string message,
                                 double seconds, std::function<void(int)> onClose) {
  engine::GameObject* copy = parent ? engine::Instantiate(prefab, parent.get()) : nullptr;
  if (copy == nullptr) {
    // Leaving here keeps `*slot` and the pop-up it refers to as they were.
    engine::Log::Warning("the message pop-up template is missing; \"" + message + "\" not shown");
    co_return;
  }
  if (*slot) engine::Destroy(*slot);
  *slot = copy->ref();
  // `*slot` may refer to a newer pop-up once the wait is over, so this call keeps its own
  // reference.
  const engine::Ref<engine::GameObject> mine = *slot;
  if (engine::GameObject* o = copy->FindByPath("1/1/0/0")) {
    if (auto* text = o->GetComponent<engine::Text>()) text->text = message;
  }
  if (engine::GameObject* first = copy->GetChild(0))
    ButtonExtension::AddEventListener(first->GetComponent<engine::Button>(), 0, std::move(onClose));
  co_await engine::WaitForSeconds(seconds);
  // Only this message's own pop-up: a newer one stays its full time.
  if (mine) engine::Destroy(mine);
}
