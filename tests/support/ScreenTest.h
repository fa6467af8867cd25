#pragma once
// Headless screen-test fixture: loads a scene from assets/, taps objects by path, holds keys,
// types text, steps frames, moves each clock, reads texts, colours, fills and active flags,
// and fails the test on any error log line the test did not declare as expected. Device
// services and web pages are the recording fakes.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/Device.h"
#include "engine/GameObject.h"
#include "engine/Input.h"
#include "engine/Math.h"
#include "engine/WebView.h"
#include "support/EngineTest.h"

namespace testing_support {

class ScreenTest : public EngineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Loads a scene by name at once and runs one frame (so Start has run).
  void LoadScene(std::string_view name);
  std::string ActiveScene() const;

  // Finds an object. A path is a chain of names from any root ("Canvas/Panel/Title"), or a
  // name followed by child indexes ("Alert/1/1/0/0"); a single name is searched anywhere.
  engine::GameObject* Find(std::string_view path) const;
  engine::GameObject* Get(std::string_view path) const;  // fails the test when absent

  // A press and release at the centre of the object's screen rectangle, then one frame.
  void Tap(std::string_view path);
  void TapAt(engine::Vec2 screenPosition);
  // Holds a key for one frame, then releases it (the release lands in the next frame).
  void HoldKey(engine::KeyCode key);
  // Types text into whatever has the keyboard (tap the field first), then one frame.
  void Type(std::string_view utf8);

  // Frames: `seconds` of every clock, split into frames of `dt`.
  void Run(double seconds, double dt = 1.0 / 60.0);

  // Readers (fail the test when the object or component is missing).
  std::string TextOf(std::string_view path) const;     // the first Text at or below the object
  engine::Color ColorOf(std::string_view path) const;  // its Graphic's colour
  float FillOf(std::string_view path) const;           // its Image's fill amount
  int FontSizeOf(std::string_view path) const;
  bool IsActive(std::string_view path) const;  // active in the hierarchy; false when absent

  // Declares error lines (by a part of their text) that this test expects.
  void ExpectErrorLog(std::string text) { expectedErrors_.push_back(std::move(text)); }

  engine::FakeDevice& device() { return *device_; }
  engine::FakeWebView& webViews() { return *webViews_; }

 private:
  std::shared_ptr<engine::FakeDevice> device_;
  std::shared_ptr<engine::FakeWebView> webViews_;
  std::vector<std::string> expectedErrors_;
};

}  // namespace testing_support
