/*
 * Converts the safe area from pixels to fractions of the display size when the component wakes,
 * and sets them as the rectangle's anchors.
 */
#include "Coman/SafeAreaScr.h"

#include <engine/Log.h>
#include <engine/Scene.h>

QV_REGISTER_COMPONENT(SafeAreaScr);

void SafeAreaScr::Serialize(engine::Fields& f) {
  f("isBottomOpen", isBottomOpen);
}

void SafeAreaScr::Awake() {
  rectTransform = &gameObject().rect();
  safeArea = engine::Device::SafeArea();
  const auto width = static_cast<float>(engine::Device::ScreenWidth());
  const auto height = static_cast<float>(engine::Device::ScreenHeight());
  if (width <= 0 || height <= 0) {
    // A display without size has no safe area to fit; the layout's own anchors stay.
    engine::Log::Warning("SafeAreaScr: the display reports no size; anchors left as they are");
    return;
  }
  // On a 1000 x 2000 display with a safe area at y 100, 1000 wide and 1800 high, the anchors run
  // from (0, 0.05) to (1, 0.95), or from (0, 0) with isBottomOpen.
  maxAnchore = {(safeArea.x + safeArea.width) / width, (safeArea.y + safeArea.height) / height};
  minAnchore = {safeArea.x / width, isBottomOpen ? 0.0f : safeArea.y / height};
  rectTransform->anchorMax = maxAnchore;
  rectTransform->anchorMin = minAnchore;
}
