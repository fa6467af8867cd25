// Slider and Scrollbar: a value along one axis, set from code or by the pointer.
#include <algorithm>
#include <cmath>

#include "ui/UiInternal.h"

namespace engine {
namespace {

// Turns a number into the anchors of a handle or fill, and a pointer position back into a number,
// for two kinds of control that share the axis helpers below. Pointer events reach SetFromPointer,
// which goes through SetValue; that stores the limited value, moves the visuals and notifies
// listeners only on a change. grabOffset_ links a press to the drag that follows: it is set on
// pointer down and subtracted from later positions.
const std::initializer_list<std::pair<std::string_view, SliderDirection>> kDirections = {
    {"LeftToRight", SliderDirection::LeftToRight},
    {"RightToLeft", SliderDirection::RightToLeft},
    {"BottomToTop", SliderDirection::BottomToTop},
    {"TopToBottom", SliderDirection::TopToBottom}};

int AxisOf(SliderDirection d) {
  return (d == SliderDirection::BottomToTop || d == SliderDirection::TopToBottom) ? 1 : 0;
}
bool Reversed(SliderDirection d) {
  return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom;
}
float& AxisRef(Vec2& v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float Along(Vec2 v, int axis) {
  return axis == 0 ? v.x : v.y;
}
float MinOf(const Rect& r, int axis) {
  return axis == 0 ? r.x : r.y;
}
float SizeOf(const Rect& r, int axis) {
  return axis == 0 ? r.width : r.height;
}

// Anchors spanning the whole other axis and [from, to] along `axis`.
void SetSpan(GameObject* o, int axis, float from, float to) {
  // A control may have no fill or no handle; the missing part is skipped.
  if (o == nullptr) return;
  RectTransform& r = o->rect();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  AxisRef(r.anchorMin, axis) = from;
  AxisRef(r.anchorMax, axis) = to;
}

// The track a handle or fill moves in: the parent of `part`, else the control itself.
Rect TrackOf(GameObject* part, const GameObject& self) {
  // Anchors are fractions of the parent's rectangle, so the pointer has to be measured against
  // that same rectangle.
  if (part != nullptr && part->parent() != nullptr) return ScreenRectOf(*part->parent());
  return ScreenRectOf(self);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Slider

float Slider::Clamped(float v) const {
  // NaN would pass straight through std::clamp, because its comparisons are all false.
  if (!std::isfinite(v)) v = minValue;
  // std::clamp needs ordered bounds, while minValue may be the larger one for a range that runs
  // downwards.
  const float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
  v = std::clamp(v, lo, hi);
  if (wholeNumbers) v = std::round(v);
  return v;
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero below.
  if (maxValue == minValue) return 0;
  // Also holds for a downward range: from 10 to 0, a value of 7.5 gives -2.5 / -10 = 0.25.
  return std::clamp((value_ - minValue) / (maxValue - minValue), 0.0f, 1.0f);
}

void Slider::SetValueWithoutNotify(float v) {
  value_ = Clamped(v);
  UpdateVisuals();
}

void Slider::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  // The comparison uses the limited value: setting 5 on a slider already at its maximum of 1
  // notifies nobody.
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::Serialize(Fields& f) {
  Selectable::Serialize(f);
  f("minValue", minValue);
  f("maxValue", maxValue);
  f("wholeNumbers", wholeNumbers);
  ui::ReadEnum(f, "direction", direction, kDirections);
  f("fillRect", fillRect);
  f("handleRect", handleRect);
  // Read last, because Clamped depends on the range and wholeNumbers read above.
  float v = value_;
  f("value", v);
  value_ = Clamped(v);
}

void Slider::OnEnable() {
  Selectable::OnEnable();
  value_ = Clamped(value_);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const int axis = AxisOf(direction);
  const bool rev = Reversed(direction);
  const float n = normalizedValue();
  // At n = 0.25 the fill spans 0 to 0.25, or 0.75 to 1 when reversed, so it grows from the end
  // where the value is minValue.
  SetSpan(fillRect.get(), axis, rev ? 1 - n : 0, rev ? 1 : n);
  // Both anchors coincide along the axis, so the handle's anchors mark a point, not a stretch.
  SetSpan(handleRect.get(), axis, rev ? 1 - n : n, rev ? 1 - n : n);
}

void Slider::SetFromPointer(Vec2 position) {
  GameObject* part = handleRect ? handleRect.get() : fillRect.get();
  const Rect track = TrackOf(part, gameObject());
  const int axis = AxisOf(direction);
  const float size = SizeOf(track, axis);
  // A track without length gives no position to divide by; the value stays as it is.
  if (size <= 0) return;
  float t =
      std::clamp((Along(position, axis) - grabOffset_ - MinOf(track, axis)) / size, 0.0f, 1.0f);
  if (Reversed(direction)) t = 1 - t;
  // For a range of 0 to 10 and a track starting at 100 with size 200, a pointer at 150 gives t =
  // 0.25 and the value 2.5, or 7.5 when reversed.
  SetValue(minValue + (maxValue - minValue) * t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  SetPressed(true);
  // Clears the offset of an earlier grab, which would shift a press on the bare track.
  grabOffset_ = 0;
  // Grabbing the handle off its centre keeps it where it was; elsewhere the value jumps there.
  if (GameObject* h = handleRect.get()) {
    const Rect hr = ScreenRectOf(*h);
    if (hr.Contains(e.position)) {
      const int axis = AxisOf(direction);
      // With a handle from 140 to 160, a press at 156 stores 6; SetFromPointer subtracts it and
      // gets the centre, 150, back.
      grabOffset_ = Along(e.position, axis) - (MinOf(hr, axis) + SizeOf(hr, axis) / 2);
    }
  }
  SetFromPointer(e.position);
}

void Slider::OnPointerUp(const PointerEventData& e) {
  if (e.button == 0) SetPressed(false);
}

void Slider::OnBeginDrag(const PointerEventData& /*e*/) {}

void Slider::OnDrag(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  SetFromPointer(e.position);
}

void Slider::OnEndDrag(const PointerEventData& /*e*/) {}

// ---------------------------------------------------------------------------------------------
// Scrollbar

float Scrollbar::Stepped(float v) const {
  if (!std::isfinite(v)) v = 0;
  v = std::clamp(v, 0.0f, 1.0f);
  // N steps leave N - 1 gaps: with 5 steps, 0.3 * 4 = 1.2 rounds to 1 and gives 0.25. With 1 or
  // fewer the value is continuous, which also avoids dividing by zero.
  if (numberOfSteps > 1) {
    const float steps = static_cast<float>(numberOfSteps - 1);
    v = std::round(v * steps) / steps;
  }
  return v;
}

void Scrollbar::SetValueWithoutNotify(float v) {
  value_ = Stepped(v);
  UpdateVisuals();
}

void Scrollbar::SetValue(float v) {
  const float before = value_;
  SetValueWithoutNotify(v);
  if (value_ != before) onValueChanged.Invoke(value_);
}

void Scrollbar::SetSize(float s) {
  // A size that is not finite becomes 1, a handle that fills the track.
  size = std::isfinite(s) ? std::clamp(s, 0.0f, 1.0f) : 1.0f;
  UpdateVisuals();
}

void Scrollbar::Serialize(Fields& f) {
  Selectable::Serialize(f);
  ui::ReadEnum(f, "direction", direction, kDirections);
  f("size", size);
  f("numberOfSteps", numberOfSteps);
  f("handleRect", handleRect);
  float v = value_;
  f("value", v);
  // Stepped needs numberOfSteps, so the value is settled after it has been read.
  value_ = Stepped(v);
}

void Scrollbar::OnEnable() {
  Selectable::OnEnable();
  UpdateVisuals();
}

void Scrollbar::UpdateVisuals() {
  const int axis = AxisOf(direction);
  const float s = std::clamp(size, 0.0f, 1.0f);
  // The handle can travel only the part of the track it does not cover: size 0.2 and value 0.5 put
  // it from 0.4 to 0.6.
  const float moved = value_ * (1 - s);
  const float from = Reversed(direction) ? 1 - moved - s : moved;
  SetSpan(handleRect.get(), axis, from, from + s);
}

void Scrollbar::SetFromPointer(Vec2 position, bool keepGrab) {
  const Rect track = TrackOf(handleRect.get(), gameObject());
  const int axis = AxisOf(direction);
  const float length = SizeOf(track, axis);
  const float handle = length * std::clamp(size, 0.0f, 1.0f);
  const float room = length - handle;
  // A handle as long as its track cannot move, and room is the divisor below.
  if (room <= 0) return;
  // Here the grip is measured from the handle's low edge, not from its centre as in Slider.
  const float grab = keepGrab ? grabOffset_ : handle / 2;
  float t = (Along(position, axis) - MinOf(track, axis) - grab) / room;
  t = std::clamp(t, 0.0f, 1.0f);
  // With a track of 200 from 0 and size 0.2, the handle is 40 and the room 160; a pointer at 100
  // with a grab of 20 gives 80 / 160 = 0.5.
  SetValue(Reversed(direction) ? 1 - t : t);
}

void Scrollbar::OnPointerDown(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  SetPressed(true);
  const int axis = AxisOf(direction);
  if (GameObject* h = handleRect.get()) {
    const Rect hr = ScreenRectOf(*h);
    if (hr.Contains(e.position)) {
      grabOffset_ = Along(e.position, axis) - MinOf(hr, axis);
      // A press on the handle only records the grip; the value changes once a drag moves it.
      return;
    }
  }
  // A press on the track brings the handle's middle there and keeps that grip for a drag.
  SetFromPointer(e.position, false);
  const Rect track = TrackOf(handleRect.get(), gameObject());
  grabOffset_ = SizeOf(track, axis) * std::clamp(size, 0.0f, 1.0f) / 2;
}

void Scrollbar::OnPointerUp(const PointerEventData& e) {
  if (e.button == 0) SetPressed(false);
}

void Scrollbar::OnBeginDrag(const PointerEventData& /*e*/) {}

void Scrollbar::OnDrag(const PointerEventData& e) {
  if (e.button != 0 || !IsInteractable()) return;
  SetFromPointer(e.position, true);
}

void Scrollbar::OnEndDrag(const PointerEventData& /*e*/) {}

}  // namespace engine
