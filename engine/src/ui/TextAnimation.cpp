// The label pulse of a status line.
#include "engine/Scene.h"
#include "engine/Time.h"
#include "engine/UI.h"

namespace engine {

void TextAnimation::Serialize(Fields& f) {
  f("duration", duration);
}

void TextAnimation::Play() {
  // A pulse cut short leaves the label as it was before, so the next one starts from there.
  if (isPlaying()) Finish();
  if (const Text* text = gameObject().GetComponent<Text>()) baseAlpha_ = text->color.a;
  baseScale_ = gameObject().transform().localScale;
  elapsed_ = 0;
  ++played_;
  Apply(0);
}

void TextAnimation::Update() {
  if (!isPlaying()) return;
  elapsed_ += Time::deltaTime();
  if (duration <= 0 || elapsed_ >= duration) {
    Finish();
    return;
  }
  Apply(elapsed_ / duration);
}

void TextAnimation::Apply(float progress) {
  // Eases out: most of the change happens at the start, so the new text is readable at once.
  const float eased = 1 - (1 - progress) * (1 - progress);
  if (Text* text = gameObject().GetComponent<Text>())
    text->color.a = baseAlpha_ * (0.2f + 0.8f * eased);
  const float scale = 1.15f - 0.15f * eased;
  gameObject().transform().localScale = {baseScale_.x * scale, baseScale_.y * scale, baseScale_.z};
}

void TextAnimation::Finish() {
  if (!isPlaying()) return;
  elapsed_ = -1;
  if (Text* text = gameObject().GetComponent<Text>()) text->color.a = baseAlpha_;
  gameObject().transform().localScale = baseScale_;
}

}  // namespace engine
