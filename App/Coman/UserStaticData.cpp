/*
 * Reads three support and device values at first use and keeps them in one function-local record,
 * where an empty optional means not read yet.
 */
#include "Coman/UserStaticData.h"

#include <engine/Device.h>
#include <engine/Settings.h>

#include <optional>

namespace {

struct FirstUseValues {
  std::optional<std::string> helpEmail;
  std::optional<std::string> helpWhatsApp;
  std::optional<std::string> deviceId;
};

FirstUseValues& Values() {
  static FirstUseValues values;
  return values;
}

}  // namespace

const std::string& UserStaticData::HelpEmail() {
  auto& v = Values().helpEmail;
  // The fallback is kept just like a configured value, so a setting that appears later shows only
  // after Reset.
  if (!v) v = engine::Settings::Get("support.email", "support@zentavo.example");
  return *v;
}

const std::string& UserStaticData::HelpWhatsAppMobileNumber() {
  auto& v = Values().helpWhatsApp;
  if (!v) v = engine::Settings::Get("support.whatsapp", "+910000000000");
  return *v;
}

const std::string& UserStaticData::DeviceUniqueIdentifie() {
  auto& v = Values().deviceId;
  if (!v) v = engine::Device::UniqueIdentifier();
  return *v;
}

void UserStaticData::Reset() {
  // The assignment destroys the kept strings, so references returned earlier must not be used
  // after it.
  Values() = FirstUseValues{};
}
