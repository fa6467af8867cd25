#pragma once
// A scripted HTTPS server in the back end's place: while Start()ed the client trusts the test
// CA and sends its REST calls to the server; Envelope, Ok and Refused build the back end's
// replies;
// SignIn leaves a signed-in player as the one-time password screen does.
#include <gtest/gtest.h>

#include <string>

#include "Coman/API/Models.h"
#include "Coman/UserDataManager/UserDataManager.h"
#include "engine/Settings.h"
#include "support/TestCerts.h"
#include "support/TlsTestServer.h"

namespace testing_support {

// The back end's reply envelope around `data` (a JSON text), and replies made of it.
inline std::string Envelope(const std::string& data, bool status = true,
                            const std::string& message = "Success") {
  return std::string(R"({"status":)") + (status ? "true" : "false") + R"(,"message":")" + message +
         R"(","data":)" + data + "}";
}
inline TestReply Ok(const std::string& data) {
  return TestReply::Status(200, Envelope(data));
}
inline TestReply Refused(const std::string& message) {
  return TestReply::Status(200, Envelope("{}", false, message));
}

class StubBackend {
 public:
  StubBackend() = default;
  StubBackend(const StubBackend&) = delete;
  StubBackend& operator=(const StubBackend&) = delete;
  ~StubBackend() { Stop(); }

  // Points "http.caFile" and "backend.host" at the server (by `host`, its name in the
  // certificate: "127.0.0.1" or "localhost").
  ::testing::AssertionResult Start(const std::string& host = "127.0.0.1") {
    if (!TestCerts::Shared().ok())
      return ::testing::AssertionFailure() << "test certificates: " << TestCerts::Shared().error();
    if (!server.ok()) return ::testing::AssertionFailure() << "stub server: " << server.error();
    engine::Settings::Set("http.caFile", TestCerts::Shared().caFile());
    engine::Settings::Set("backend.host", host + ":" + std::to_string(server.port()));
    started_ = true;
    return ::testing::AssertionSuccess();
  }
  void Stop() {
    if (!started_) return;
    for (const char* key : {"http.caFile", "backend.host"}) engine::Settings::Clear(key);
    started_ = false;
  }

  // The path of the request with this index, "<no request>" when there is none yet.
  std::string Path(std::size_t request) const {
    auto all = server.Requests();
    return request < all.size() ? all[request].path : "<no request>";
  }

  // A signed-in player.
  static void SignIn(int id, const std::string& name, const std::string& token,
                     float balance = 0.0f, const std::string& mobileNumber = "") {
    UserDataModel user;
    user.id = id;
    user.name = name;
    user.token = token;
    user.availableWalletBalance = balance;
    if (!mobileNumber.empty()) {
      user.mobileNumber = mobileNumber;
      user.countryCode = "91";
    }
    UserDataManager::SaveUserData(user);
  }

  TlsTestServer server;

 private:
  bool started_ = false;
};

}  // namespace testing_support
