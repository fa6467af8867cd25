/*
 * Keeps one notice strip in step with the game socket's connection. Each Refresh compares the
 * connection state with whether the strip exists and acts only on a difference, so repeated calls
 * neither stack strips nor repeat the log lines.
 */
#include "Coman/MatchShell/ReconnectingNote.h"

#include <engine/Device.h>
#include <engine/Log.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include "Coman/StompWebSocket/GameSocketService.h"

void ReconnectingNote::Refresh(engine::GameObject& screen) {
  GameSocketService* service = GameSocketService::Instance.get();
  // A missing service or stomp object counts as not down, which also removes a strip already
  // showing.
  const bool down = service != nullptr && service->stomp && service->stomp->isDown();
  if (down == shown()) return;
  if (!down) {
    engine::Destroy(note_);
    note_ = {};
    engine::Log::Info("Game channel back: note hidden");
    return;
  }
  // A strip near the top, above the board and the dialogs, that takes no taps.
  engine::GameObject* note = engine::GameObject::Create("ReconnectingNote", &screen);
  auto* canvas = note->AddComponent<engine::Canvas>();
  canvas->overrideSorting = true;
  canvas->sortingOrder = 20000;
  auto& rect = note->rect();
  rect.anchorMin = {0, 1};
  rect.anchorMax = {1, 1};
  rect.pivot = {0.5f, 1};
  rect.anchoredPosition = {0, -160};
  // The anchors span the parent's width, so a width delta of 0 means full width; the strip is 110
  // high and starts 160 below the top edge.
  rect.sizeDelta = {0, 110};
  auto* backdrop = note->AddComponent<engine::Image>();
  backdrop->color = {0.09f, 0.08f, 0.23f, 0.85f};
  backdrop->raycastTarget = false;
  engine::GameObject* label = engine::GameObject::Create("Text", note);
  auto& labelRect = label->rect();
  labelRect.anchorMin = {0, 0};
  labelRect.anchorMax = {1, 1};
  labelRect.sizeDelta = {0, 0};
  auto* text = label->AddComponent<engine::Text>();
  text->text = kText;
  text->fontSize = engine::Device::ScreenWidth() / 20;
  text->color = {1, 1, 1, 1};
  text->raycastTarget = false;
  note_ = note->ref();
  engine::Log::Info("Game channel down: showing " + kText);
}
