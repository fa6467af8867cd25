/*
 * Shows one private game from values stored in the preferences and lets the player go on to the
 * waiting room. The details are read once when the screen starts, and a tap on Join reads the ids
 * and the player count afresh and copies them to the keys that the older lists also write. Nothing
 * is requested from a server here.
 */
#include "Home/PrivateGameDetails.h"

#include <engine/Input.h>
#include <engine/Log.h>
#include <engine/Prefs.h>
#include <engine/Scene.h>

#include "Coman/NumberFormat.h"
#include "Coman/UserDataManager/GlobalData.h"

using engine::GameObject;
using engine::Log;
using engine::PlayerPrefs;

QV_REGISTER_COMPONENT(PrivateGameDetails);
QV_REGISTER_UI_ACTION(PrivateGameDetails, BackButtonTapped);
QV_REGISTER_UI_ACTION(PrivateGameDetails, JoinButtonTapped);

namespace {

// Accepts a null root, so an unassigned cell view means no labels are filled rather than a crash.
void SetLabel(GameObject* root, const char* path, const std::string& text) {
  GameObject* o = root != nullptr ? root->FindByPath(path) : nullptr;
  if (auto* label = o != nullptr ? o->GetComponent<engine::Text>() : nullptr) label->text = text;
}

}  // namespace

void PrivateGameDetails::Serialize(engine::Fields& f) {
  f("gameDataCellView", gameDataCellView);
  f("GamesImagesArray", GamesImagesArray);
  f("GameImage", GameImage);
}

void PrivateGameDetails::Start() {
  createUI();
}

void PrivateGameDetails::Update() {
  if (engine::Input::GetKey(engine::KeyCode::Escape)) BackButtonAction();
}

void PrivateGameDetails::createUI() {
  Log::Info("get data");
  const float entryPrice = PlayerPrefs::GetFloat("PWF-GD-entryPrice", 0.0f);
  const std::string time = PlayerPrefs::GetString("PWF-GD-time", "");
  const int gameId = PlayerPrefs::GetInt("PWF-GD-gameId", 0);
  const std::string category = PlayerPrefs::GetString("PWF-GD-category", "");
  const float bonus = PlayerPrefs::GetFloat("PWF-GD-bonus", 0.0f);
  const float totalPrize = PlayerPrefs::GetFloat("PWF-GD-totalPrize", 0.0f);
  Log::Info("gameId + " + std::to_string(gameId));

  GameObject* picture = GameImage ? GameImage->GetChild(0) : nullptr;
  auto* image = picture != nullptr ? picture->GetComponent<engine::Image>() : nullptr;
  // Ids start at 1: id 3 shows entry 2 of the array. The check comes before the cast, because id 0
  // less 1 would turn into a huge unsigned index.
  if (image != nullptr && gameId >= 1 && gameId <= static_cast<int>(GamesImagesArray.size())) {
    image->sprite = GamesImagesArray[static_cast<std::size_t>(gameId - 1)];
  } else if (image != nullptr) {
    // No picture for this game id (0 when none is stored): the template's own stays.
    Log::Warning("PrivateGameDetails: no picture for game " + std::to_string(gameId));
  }

  GameObject* cell = gameDataCellView.get();
  SetLabel(cell, "0/0/0", category);
  Log::Info("get data1");
  SetLabel(cell, "0/1/1/0", Rupees(entryPrice));
  Log::Info("get data4");
  SetLabel(cell, "0/2/1/0", Rupees(totalPrize));
  SetLabel(cell, "0/3/1/0", "User Up To " + Rupees(bonus) + " Bonus");
  // The stored text is shown as it is; "0 Min" is not turned into "FullMatch" here.
  SetLabel(cell, "0/3/0/0/1", time);
  Log::Info("get data5");
}

void PrivateGameDetails::BackButtonTapped() {
  BackButtonAction();
}

void PrivateGameDetails::BackButtonAction() {
  engine::SceneManager::LoadScene("JoinPrivateRoom");
}

void PrivateGameDetails::JoinButtonTapped() {
  const int contextId = PlayerPrefs::GetInt("PWF-GD-contextId", 0);
  const int gameId = PlayerPrefs::GetInt("PWF-GD-gameId", 0);
  // Two players are assumed when no size has been stored.
  const int gameSize = PlayerPrefs::GetInt("PWF-GD-gameSize", 2);
  // Replaces the game index that was stored before, so the private game becomes the current one.
  PlayerPrefs::SetInt("GameIndex", gameId);
  PlayerPrefs::SetInt("isPlayWithFriens", 1);
  PlayerPrefs::SetInt("contextId", contextId);
  PlayerPrefs::SetInt("numberOfPlayers", gameSize);
  PlayerPrefs::Save();
  // As from the older lists: no contest of an earlier visit is joined in this one's place.
  GlobalData::SelectedContestDetails.reset();
  engine::SceneManager::LoadScene("Waiting");
}
