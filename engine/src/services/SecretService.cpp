// The Secret Service backend. libsecret's calls block the calling thread while they wait for
// D-Bus; a locked keyring can even wait for a prompt nobody answers. Each call therefore runs
// under a deadline that cancels it, so the game's main thread is never held for long.
#include <libsecret/secret.h>

#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "engine/Log.h"
#include "services/SecretBackends.h"

namespace engine::secrets {
namespace {

constexpr std::chrono::milliseconds kProbeTimeout{2000};
// Long enough for a person to type the keyring password when the desktop asks for it.
constexpr std::chrono::milliseconds kCallTimeout{30000};

const SecretSchema* Schema() {
  static const SecretSchema schema = [] {
    SecretSchema s{};
    s.name = "com.quorvantis.client";
    s.flags = SECRET_SCHEMA_NONE;
    s.attributes[0].name = "name";
    s.attributes[0].type = SECRET_SCHEMA_ATTRIBUTE_STRING;
    return s;
  }();
  return &schema;
}

// A cancellable that a helper thread cancels once `timeout` has passed.
class Deadline {
 public:
  explicit Deadline(std::chrono::milliseconds timeout) : cancellable_(g_cancellable_new()) {
    watcher_ = std::thread([this, timeout] {
      std::unique_lock lock(mutex_);
      if (!done_cv_.wait_for(lock, timeout, [this] { return done_; })) {
        g_cancellable_cancel(cancellable_);
      }
    });
  }
  ~Deadline() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    done_cv_.notify_one();
    watcher_.join();
    g_object_unref(cancellable_);
  }
  Deadline(const Deadline&) = delete;
  Deadline& operator=(const Deadline&) = delete;
  GCancellable* get() const { return cancellable_; }
  bool expired() const { return g_cancellable_is_cancelled(cancellable_); }

 private:
  GCancellable* cancellable_;
  std::mutex mutex_;
  std::condition_variable done_cv_;
  bool done_ = false;
  std::thread watcher_;
};

// Takes the message out of a GError and frees it; a call stopped by its deadline says so.
std::string TakeError(GError*& error, const Deadline& deadline) {
  std::string text = deadline.expired()        ? "no answer in time"
                     : error && error->message ? error->message
                                               : "unknown error";
  g_clear_error(&error);
  return text;
}

class SecretServiceBackend : public SecretBackend {
 public:
  std::optional<std::string> Get(std::string_view name) override {
    std::string key(name);
    // The token is read before every request; the service is asked once per name, then the
    // answer is kept (this process is the only writer of its own entries).
    if (auto it = cache_.find(key); it != cache_.end()) return it->second;
    Deadline deadline(kCallTimeout);
    GError* error = nullptr;
    SecretValue* value = secret_password_lookup_binary_sync(Schema(), deadline.get(), &error,
                                                            "name", key.c_str(), nullptr);
    if (error) {
      Log::Warning("secure storage: cannot read " + key +
                   " from the Secret Service: " + TakeError(error, deadline));
      return std::nullopt;
    }
    std::optional<std::string> out;
    if (value) {
      gsize length = 0;
      const gchar* bytes = secret_value_get(value, &length);
      out.emplace(bytes, length);
      secret_value_unref(value);
    }
    cache_[key] = out;
    return out;
  }

  bool Set(std::string_view name, std::string_view value) override {
    std::string key(name);
    std::string label = "Quorvantis " + key;
    SecretValue* secret =
        secret_value_new(value.data(), static_cast<gssize>(value.size()), "text/plain");
    Deadline deadline(kCallTimeout);
    GError* error = nullptr;
    gboolean ok = secret_password_store_binary_sync(Schema(), SECRET_COLLECTION_DEFAULT,
                                                    label.c_str(), secret, deadline.get(), &error,
                                                    "name", key.c_str(), nullptr);
    secret_value_unref(secret);
    if (!ok || error) {
      Log::Error("secure storage: cannot store " + key +
                 " in the Secret Service: " + TakeError(error, deadline));
      cache_.erase(key);
      return false;
    }
    cache_[key] = std::string(value);
    return true;
  }

  bool Remove(std::string_view name) override {
    std::string key(name);
    Deadline deadline(kCallTimeout);
    GError* error = nullptr;
    // False without an error means there was nothing to remove, which is success here.
    secret_password_clear_sync(Schema(), deadline.get(), &error, "name", key.c_str(), nullptr);
    if (error) {
      Log::Error("secure storage: cannot remove " + key +
                 " from the Secret Service: " + TakeError(error, deadline));
      cache_.erase(key);
      return false;
    }
    cache_[key] = std::nullopt;
    return true;
  }

 private:
  std::map<std::string, std::optional<std::string>> cache_;
};

}  // namespace

std::unique_ptr<SecretBackend> OpenSecretService(std::string& reason) {
  // Without a session bus address there is nobody to ask, and trying can hang on auto-launch.
  const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
  if (!bus || !*bus) {
    reason = "no D-Bus session bus";
    return nullptr;
  }
  Deadline deadline(kProbeTimeout);
  GError* error = nullptr;
  // Opening a session is a real round trip to the service, so an absent or stuck service shows
  // here rather than on the first token read.
  SecretService* service =
      secret_service_get_sync(SECRET_SERVICE_OPEN_SESSION, deadline.get(), &error);
  if (!service) {
    reason = TakeError(error, deadline);
    return nullptr;
  }
  g_clear_error(&error);
  g_object_unref(service);
  return std::make_unique<SecretServiceBackend>();
}

}  // namespace engine::secrets
