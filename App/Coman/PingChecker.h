#pragma once
// A connection probe that a screen's layout may carry on a label: it times a GET of a public
// web page (setting "ping.url"; empty, the default, means no probing and an empty label) and
// shows "Ping Time 0.40s" in white, or "Slow Internet" in red when the probe could not reach
// the page within 3 seconds. It probes again 2.5 seconds after each answer, and stops for good
// on any other answer than 200 that is no network failure.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/UI.h>

class PingChecker : public engine::Component {
 public:
  // The label it writes; the Text on its own object when not set.
  engine::Ref<engine::Text> pingText;
  // Consecutive probes that failed or took longer than 2.5 seconds.
  double LowPingCount = 0;

  void Serialize(engine::Fields& f) override;
  void Start() override;

  // One probe; it starts the next one itself.
  engine::Routine PingCheckerFunc();

 private:
  void Show(const std::string& text, engine::Color color);
};
