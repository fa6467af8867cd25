/*
 * Fills a two-button chooser screen once at start from stored preferences and then waits for a
 * tap. Both buttons go through one helper that stores the game index and loads the contest list.
 */
#include "Home/MatchTypeSelection.h"

#include <engine/Device.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>

#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/PlayerPrefsKeys.h"

using engine::PlayerPrefs;

QV_REGISTER_COMPONENT(MatchTypeSelection);
QV_REGISTER_UI_ACTION(MatchTypeSelection, FullMatchButtonTapped);
QV_REGISTER_UI_ACTION(MatchTypeSelection, TimeBaseMatchButtonTapped);

void MatchTypeSelection::Serialize(engine::Fields& f) {
  f("nameText", nameText);
  f("amountText", amountText);
  f("FullMatchText", FullMatchText);
  f("TimeBaseMatchText", TimeBaseMatchText);
}

void MatchTypeSelection::Start() {
  SetUp();
}

void MatchTypeSelection::SetUp() {
  // Integer division drops the fraction: a screen 1000 pixels wide gives size 83.
  const int fontSize = engine::Device::ScreenWidth() / 12;
  if (FullMatchText) FullMatchText->fontSize = fontSize;
  if (TimeBaseMatchText) TimeBaseMatchText->fontSize = fontSize;
  if (nameText) nameText->text = PlayerPrefs::GetString(PlayerPrefsKeys::name, "Player 1");
  if (amountText) amountText->text = Rupees(PlayerPrefs::GetFloat("UDD-User-totalAmount", 0.0f));
  PlayerPrefs::GetString("UDD-User-profilePicture", "");  // read, not shown here
}

void MatchTypeSelection::OpenList() {
  // Stored before the scene change because "MatchListNew" picks its game from this key and takes 2
  // when it is absent.
  PlayerPrefs::SetInt("GameIndex", 1);
  PlayerPrefs::Save();
  engine::SceneManager::LoadScene("MatchListNew");
}

void MatchTypeSelection::FullMatchButtonTapped() {
  OpenList();
}

void MatchTypeSelection::TimeBaseMatchButtonTapped() {
  OpenList();
}
