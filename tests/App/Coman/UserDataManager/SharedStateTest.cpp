/*
 * Pins the values and static state that the screens share: enum numbers, preference key texts, the
 * current selection in GlobalData, and the device and support details in UserStaticData. The table
 * tests compare each constant with a literal, so a renumbered enumerator or renamed key fails
 * here. GlobalData and UserStaticData outlive a single test, so their tests call Reset before
 * relying on a starting state and again when done. UserStaticData keeps what it first reads, so
 * its tests set the source value before the first getter call.
 */
#include <engine/Device.h>
#include <engine/Settings.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "Coman/UserDataManager/GameNameHelper.h"
#include "Coman/UserDataManager/GlobalData.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"
#include "Coman/UserStaticData.h"

namespace {

// X winning and White winning are both 1, so a result number means something only together with
// its game.
TEST(SharedState, EnumValuesAreTheWireValues) {
  // GameName values are the game ids the back end knows; the others index result texts.
  struct Case {
    int actual;
    int expected;
  };
  const Case cases[] = {
      {GameNameHelper::GetGameId(GameName::TicTacToe), 1},
      {GameNameHelper::GetGameId(GameName::SnakesAndLadders), 2},
      {GameNameHelper::GetGameId(GameName::Ludo), 3},
      {GameNameHelper::GetGameId(GameName::Chess), 4},
      {GameNameHelper::GetGameId(GameName::EightBallPool), 5},
      {SelectedGameType::PlayOffline, 0},
      {SelectedGameType::PlayWithAI, 1},
      {SelectedGameType::PlayOnline, 2},
      {GameResultTTT::None, 0},
      {GameResultTTT::XWin, 1},
      {GameResultTTT::OWin, 2},
      {GameResultTTT::Draw, 3},
      {GameResultChess::None, 0},
      {GameResultChess::WhiteWin, 1},
      {GameResultChess::BlackWin, 2},
      {GameResultChess::Draw, 3},
  };
  // EXPECT rather than ASSERT lets the loop go on, so one run reports every mismatch.
  for (const auto& c : cases) EXPECT_EQ(c.actual, c.expected);
}

TEST(SharedState, GlobalDataHoldsTheSelectionUntilReset) {
  GlobalData::Reset();
  EXPECT_EQ(GlobalData::SelectedContestDetails, nullptr);
  EXPECT_TRUE(GlobalData::NavigationStack.empty());

  // Each value set here differs from the one expected after Reset, so a field that Reset forgets
  // shows up below.
  GlobalData::SelectedGameIndex = GameName::Chess;
  GlobalData::SelectedGameType = SelectedGameType::PlayOnline;
  GlobalData::SelectedContestDetails = std::make_shared<ContestDataModel>();
  GlobalData::SelectedContestDetails->contestSize = 4;
  GlobalData::NavigationStack.push_back("Home");
  GlobalData::LudoGameResultData.players.resize(2);
  EXPECT_TRUE(GlobalData::SelectedGameIndex == GameName::Chess);
  EXPECT_TRUE(GlobalData::SelectedGameType == SelectedGameType::PlayOnline);

  GlobalData::Reset();
  // The game ids in the table above start at 1, so 0 matches no game.
  EXPECT_EQ(GlobalData::SelectedGameIndex, 0);
  EXPECT_EQ(GlobalData::SelectedGameType, SelectedGameType::PlayOffline);
  EXPECT_EQ(GlobalData::SelectedContestDetails, nullptr);
  EXPECT_TRUE(GlobalData::NavigationStack.empty());
  EXPECT_TRUE(GlobalData::LudoGameResultData.players.empty());
}

TEST(SharedState, PreferenceKeysArePrefixedOwnNames) {
  struct Case {
    const char* key;
    const char* expected;
  };
  const Case cases[] = {
      {PlayerPrefsKeys::id, "UDD-User-id"},
      {PlayerPrefsKeys::userName, "UDD-User-userName"},
      {PlayerPrefsKeys::name, "UDD-User-name"},
      {PlayerPrefsKeys::mobileNumber, "UDD-User-mobileNumber"},
      {PlayerPrefsKeys::countryCode, "UDD-User-countryCode"},
      {PlayerPrefsKeys::token, "UDD-User-token"},
      {PlayerPrefsKeys::referralCode, "UDD-User-referralCode"},
      {PlayerPrefsKeys::isNewUser, "UDD-User-isNewUser"},
      {PlayerPrefsKeys::profilePicture, "UDD-User-profilePicture"},
      {PlayerPrefsKeys::availableWalletBalance, "UDD-User-availableWalletBalance"},
      {PlayerPrefsKeys::availableCoinBalance, "UDD-User-availableCoinBalance"},
      {PlayerPrefsKeys::isLogin, "UDD-User-isLogin"},
  };
  // EXPECT_STREQ compares the characters; EXPECT_EQ on two const char* would compare addresses.
  for (const auto& c : cases) EXPECT_STREQ(c.key, c.expected);
}

class UserStaticDataTest : public ::testing::Test {
 protected:
  // Reset drops values kept from an earlier test, so the next getter call reads the fake device.
  void SetUp() override {
    device_ = std::make_shared<engine::FakeDevice>();
    engine::Device::SetBackend(device_);
    UserStaticData::Reset();
  }
  // The final Reset keeps values read from the fake device or test settings from reaching a later
  // test.
  void TearDown() override {
    engine::Settings::Clear("support.email");
    engine::Settings::Clear("support.whatsapp");
    engine::Device::SetBackend(nullptr);
    UserStaticData::Reset();
  }
  std::shared_ptr<engine::FakeDevice> device_;
};

TEST_F(UserStaticDataTest, DeviceIdentifierIsReadOnceAtFirstUse) {
  device_->uniqueId = "device-A";
  EXPECT_EQ(UserStaticData::DeviceUniqueIdentifie(), "device-A");
  device_->uniqueId = "device-B";
  // The first call kept "device-A", so the changed id is not seen until Reset.
  EXPECT_EQ(UserStaticData::DeviceUniqueIdentifie(), "device-A");
}

TEST_F(UserStaticDataTest, SupportContactsComeFromSettingsReadOnce) {
  engine::Settings::Set("support.email", "help@quorvantis.example");
  engine::Settings::Set("support.whatsapp", "+919999999999");
  EXPECT_EQ(UserStaticData::HelpEmail(), "help@quorvantis.example");
  EXPECT_EQ(UserStaticData::HelpWhatsAppMobileNumber(), "+919999999999");
  engine::Settings::Set("support.email", "changed@quorvantis.example");
  EXPECT_EQ(UserStaticData::HelpEmail(), "help@quorvantis.example");
}

TEST_F(UserStaticDataTest, SupportContactsHaveDefaults) {
  // A configured contact takes precedence over the default, so the test skips instead of failing
  // on such a machine.
  if (engine::Settings::Find("support.email") || engine::Settings::Find("support.whatsapp")) {
    GTEST_SKIP() << "support contacts are configured in this environment";
  }
  EXPECT_EQ(UserStaticData::HelpEmail(), "support@zentavo.example");
  EXPECT_EQ(UserStaticData::HelpWhatsAppMobileNumber(), "+910000000000");
}

}  // namespace
