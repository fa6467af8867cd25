#pragma once
// The client's engine, set up afresh next to the stand-in's broker in one process: real time,
// in-memory preferences and protected storage, no game-update handlers left over. For tests
// and benchmarks whose main thread runs the client's frames against a RunningServer.
#include "Coman/StompWebSocket/GameEvents.h"
#include "backend/broker/BrokerFixture.h"
#include "engine/Engine.h"
#include "engine/Prefs.h"
#include "engine/SecureStore.h"
#include "engine/Settings.h"
#include "engine/Time.h"

namespace backend_test {

class ClientWithStandIn : public BrokerTest {
 protected:
  void SetUp() override {
    BrokerTest::SetUp();
    engine::Engine::Shutdown();
    engine::Time::SetClock(nullptr);
    engine::Time::Reset();
    engine::PlayerPrefs::OpenInMemory();
    engine::SecureStore::OpenInMemory();
    GameEvents::OnGameUpdate.Clear();
  }
  void TearDown() override {
    GameEvents::OnGameUpdate.Clear();
    engine::Engine::Shutdown();
    for (const char* key : {"http.caFile", "backend.host", "websocket.tcpNoDelay"})
      engine::Settings::Clear(key);
    BrokerTest::TearDown();
  }
};

}  // namespace backend_test
