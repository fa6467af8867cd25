/*
 * Keeps one toast manager alive across scenes and puts its toasts on the current screen's first
 * canvas. Awake registers the instance and loads the template; ShowToastMessage hands that
 * template to the static ShowToast, which touches no member of the instance. All running toast
 * routines share the one slot shownToast, which is emptied before a new toast and again after the
 * wait.
 */
#include "Coman/Alert/ToastMessageManager.h"

#include <engine/Log.h>
#include <engine/UI.h>

using engine::GameObject;
using engine::Log;

QV_REGISTER_COMPONENT(ToastMessageManager);

engine::Ref<ToastMessageManager> ToastMessageManager::Instance;
engine::Ref<GameObject> ToastMessageManager::shownToast;

namespace {

constexpr double kToastSeconds = 2.0;

// The first canvas of the current screen, inactive ones included (persistent objects belong to
// no screen).
engine::Canvas* FirstCanvas(GameObject& o) {
  if (!o.IsAlive()) return nullptr;
  // The object itself is tested before its children, so the outermost canvas of a branch is found
  // first.
  if (auto* c = o.GetComponent<engine::Canvas>()) return c;
  for (const auto& child : o.children())
    if (auto* c = FirstCanvas(*child)) return c;
  return nullptr;
}

engine::Canvas* FirstCanvasOfScreen() {
  for (const auto& root : engine::World::Get().roots())
    if (auto* c = FirstCanvas(*root)) return c;
  return nullptr;
}

}  // namespace

void ToastMessageManager::Awake() {
  // A later copy removes itself before it touches Instance, so the registered one and its loaded
  // template stay in use.
  if (Instance) {
    engine::Destroy(&gameObject());
    return;
  }
  Instance = ref<ToastMessageManager>();
  engine::DontDestroyOnLoad(&gameObject());
  ToastMessagePrefab = engine::Prefab::Load("UI/ToastMessagePrefab");
  if (!ToastMessagePrefab) {
    Log::Error("❌ ToastMessagePrefab not found in Resources/UI/");
  } else {
    Log::Info("✅ ToastMessagePrefab loaded");
  }
}

engine::Routine ToastMessageManager::ShowToastMessage(std::string message) {
  // The routine keeps its own handle on the template, so it never reaches back into this
  // object once it runs on the caller.
  return ShowToast(ToastMessagePrefab, std::move(message));
}

engine::Routine ToastMessageManager::ShowToast(engine::Prefab toastTemplate, std::string message) {
  Log::Error("ShowToastMessage ");
  if (!toastTemplate) {
    Log::Error("❌ ToastMessagePrefab is NULL");
    co_return;
  }
  if (shownToast) engine::Destroy(shownToast);
  // Emptied before the canvas search, so that a return below leaves no reference to the destroyed
  // toast.
  shownToast.reset();
  engine::Canvas* canvas = FirstCanvasOfScreen();
  if (canvas == nullptr) {
    Log::Error("❌ No Canvas found in scene");
    co_return;
  }
  GameObject* toast = engine::Instantiate(toastTemplate, &canvas->gameObject());
  if (toast == nullptr) co_return;
  shownToast = toast->ref();
  if (auto* label = toast->GetComponentInChildren<engine::Text>(true)) label->text = message;
  co_await engine::WaitForSeconds(kToastSeconds);
  // Another toast's routine may have emptied the slot during the wait, or the toast may have gone
  // with its screen, hence the test.
  if (shownToast) engine::Destroy(shownToast);
  shownToast.reset();
}
