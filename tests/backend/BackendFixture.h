#pragma once
// Drives the back end's router directly: a fresh store in a temporary folder, a clock the
// test moves, and helpers that sign a user in by reading the code from the outbox.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "backend/Backend.h"
#include "backend/Log.h"

namespace backend_test {

using Json = nlohmann::ordered_json;

// 2026-01-01 00:00:00 UTC
inline constexpr std::int64_t kStartMs = 1767225600000;

struct Reply {
  int http = 0;
  Json body;
  bool status() const { return body.value("status", false); }
  std::string message() const { return body.value("message", std::string()); }
  // A copy, so a test that looks up a missing key gets null instead of an assertion.
  Json data() const { return body.is_object() && body.contains("data") ? body["data"] : Json(); }
};

struct SignedIn {
  std::int64_t id = 0;
  std::string token;
};

class BackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/qv-backend-test-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    settings_.dataDir = dir_ + "/data";
    settings_.dbPath = dir_ + "/data/store.sqlite3";
    settings_.outboxPath = dir_ + "/data/sms-outbox.txt";
    settings_.utcOffsetMinutes = 330;  // India: 05:30 ahead of UTC
    previousSink_ = backend::SetLogSink(
        [this](backend::LogLevel, std::string_view line) { logLines_.emplace_back(line); });
  }

  void TearDown() override {
    app_.reset();
    backend::SetLogSink(previousSink_);
    std::filesystem::remove_all(dir_);
  }

  // The back end is made on first use, so a test can change the settings before.
  backend::Backend& app() {
    if (!app_) app_ = std::make_unique<backend::Backend>(settings_, [this] { return now_; });
    return *app_;
  }

  // Closes the back end as a stopped process would; the next call opens the same files.
  void Restart() { app_.reset(); }

  Reply Send(const std::string& method, const std::string& path, const std::string& body = "",
             const std::string& token = "", const std::string& version = "0.1") {
    backend::Request r;
    r.method = method;
    r.target = "/quorvantis/api/" + path;
    r.headers.emplace_back("Authorization", "Bearer " + token);
    r.headers.emplace_back("Content-Type", "application/json");
    if (!version.empty()) r.headers.emplace_back("x-app-version", version);
    r.headers.emplace_back("x-app-os", "iOS");
    r.body = body;
    return Parse(app().Handle(r));
  }

  static Reply Parse(const backend::Response& response) {
    Reply reply;
    reply.http = response.status;
    reply.body = Json::parse(response.body, nullptr, false);
    EXPECT_FALSE(reply.body.is_discarded()) << "reply is not JSON: " << response.body;
    return reply;
  }

  // Bodies as the client writes them: every value a JSON string, ", " between members.
  static std::string Body(std::initializer_list<std::pair<const char*, std::string>> members) {
    std::string out = "{";
    for (const auto& [key, value] : members) {
      if (out.size() > 1) out += ", ";
      out += Json(key).dump() + ":" + Json(value).dump();
    }
    return out + "}";
  }

  Reply SendOtp(const std::string& mobile, const std::string& device = "device-1") {
    return Send("POST", "auth/send-otp", Body({{"mobileNumber", mobile}, {"deviceUID", device}}));
  }
  Reply VerifyOtp(const std::string& mobile, const std::string& otp,
                  const std::string& device = "device-1") {
    return Send("POST", "auth/verify-otp",
                Body({{"mobileNumber", mobile}, {"otp", otp}, {"firebaseToken", device}}));
  }

  // The code of the newest outbox line for `mobile`, or "" when there is none.
  std::string LastCode(const std::string& mobile) {
    std::ifstream in(settings_.outboxPath);
    std::string line, code;
    while (std::getline(in, line)) {
      std::size_t a = line.find(' ');
      std::size_t b = line.rfind(' ');
      if (a != std::string::npos && b > a && line.substr(a + 1, b - a - 1) == mobile)
        code = line.substr(b + 1);
    }
    return code;
  }

  SignedIn SignIn(const std::string& mobile, const std::string& device = "device-1") {
    EXPECT_TRUE(SendOtp(mobile, device).status());
    Reply r = VerifyOtp(mobile, LastCode(mobile), device);
    EXPECT_TRUE(r.status()) << r.message();
    if (!r.status()) return {};
    return {r.data()["id"].get<std::int64_t>(), r.data()["token"].get<std::string>()};
  }

  double Balance(const SignedIn& u) {
    Reply r = Send("GET", "users/" + std::to_string(u.id) + "/profile", "", u.token);
    return r.data().value("availableWalletBalance", -1.0);
  }

  std::size_t TransactionCount(const SignedIn& u) {
    Reply r = Send("GET", "wallet/transactions?userId=" + std::to_string(u.id), "", u.token);
    return r.data()["transactionHistory"].size();
  }

  std::string dir_;
  backend::Settings settings_;
  std::int64_t now_ = kStartMs;
  std::vector<std::string> logLines_;

 private:
  backend::LogSink previousSink_;
  std::unique_ptr<backend::Backend> app_;
};

}  // namespace backend_test
