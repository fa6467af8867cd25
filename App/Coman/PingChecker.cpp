/*
 * Measures how long a web request takes and writes the outcome on a label, over and over while the
 * screen's routines run. Start picks the label and launches the first probe; each probe then waits
 * a pause, starts its successor and ends, so one probe is under way at a time in that chain.
 * Timeouts and lost connections keep the chain going, whereas other faults and answers other than
 * 200 end it. LowPingCount carries the run of poor results from one probe to the next.
 */
#include "Coman/PingChecker.h"

#include <engine/Http.h>
#include <engine/Log.h>
#include <engine/Scene.h>
#include <engine/Settings.h>
#include <engine/Time.h>

#include <cstdint>
#include <cstdio>
#include <string>

QV_REGISTER_COMPONENT(PingChecker);

namespace {
constexpr double kProbeTimeoutSeconds = 3.0;
constexpr double kProbePauseSeconds = 2.5;
constexpr double kSlowSeconds = 2.5;

std::string TwoDecimals(double value) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", value);
  return buf;
}
}  // namespace

void PingChecker::Serialize(engine::Fields& f) {
  f("pingText", pingText);
}

void PingChecker::Start() {
  if (!pingText) {
    if (auto* own = gameObject().GetComponent<engine::Text>()) pingText = own->ref<engine::Text>();
  }
  if (engine::Settings::Get("ping.url").empty()) return;  // no probe page in this deployment
  StartRoutine(PingCheckerFunc());
}

void PingChecker::Show(const std::string& text, engine::Color color) {
  // Without a label the text is skipped, but probing and counting go on.
  if (!pingText) return;
  pingText->text = text;
  pingText->color = color;
}

engine::Routine PingChecker::PingCheckerFunc() {
  // Read anew for each probe, so a setting that has become empty ends the chain here.
  const std::string url = engine::Settings::Get("ping.url");
  if (url.empty()) co_return;
  const std::int64_t start = engine::Time::UnixMillis();
  engine::HttpRequest request = engine::HttpRequest::Get(url);
  request.connectTimeoutSeconds = kProbeTimeoutSeconds;
  request.totalTimeoutSeconds = kProbeTimeoutSeconds;
  const engine::HttpResponse response = co_await engine::Http::Send(std::move(request));

  // These two failures count as a poor network and lead to another probe; the other connection
  // errors end the chain just below.
  const bool slowOrLost = response.failure == engine::HttpFailure::NoConnection ||
                          response.failure == engine::HttpFailure::TimedOut;
  if (response.result == engine::HttpResult::ConnectionError && !slowOrLost) {
    // A certificate or address fault is no slow network: it would not mend by probing again.
    engine::Log::Warning(std::string("PingChecker: the probe failed with a ") +
                         (response.failure == engine::HttpFailure::Tls          ? "TLS fault"
                          : response.failure == engine::HttpFailure::BadAddress ? "bad address"
                                                                                : "fault") +
                         " (" + response.error + "); probing stopped");
    co_return;
  }
  if (response.result == engine::HttpResult::ConnectionError) {
    LowPingCount += 1;
    Show("Slow Internet", {1, 0, 0, 1});
    co_await engine::WaitForSeconds(kProbePauseSeconds);
    StartRoutine(PingCheckerFunc());
    co_return;
  }
  if (response.result != engine::HttpResult::Success || response.statusCode != 200) {
    engine::Log::Info("PingChecker: probe answered " + std::to_string(response.statusCode) +
                      "; probing stopped");
    co_return;
  }
  const double seconds = static_cast<double>(engine::Time::UnixMillis() - start) / 1000.0;
  // A slow answer still shows its time in white: 2.6 s adds one to the count and reads "Ping Time
  // 2.60s", while exactly 2.5 s resets the count to 0.
  if (seconds > kSlowSeconds) {
    LowPingCount += 1;
  } else {
    LowPingCount = 0;
  }
  Show("Ping Time " + TwoDecimals(seconds) + "s", {1, 1, 1, 1});
  co_await engine::WaitForSeconds(kProbePauseSeconds);
  StartRoutine(PingCheckerFunc());
}
