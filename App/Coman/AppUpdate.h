#pragma once
// Controller of the "AppUpdate" screen: opened when the back end refuses this app version
// (status 422, a forced update) or, by the older app-status check, to offer an update. It is
// forced exactly when "AppUpdate-isForceUpdate" holds 1 as the screen starts: then the close
// button is hidden, back does nothing and only the download button acts.
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/UI.h>

class AppUpdate : public engine::Component {
 public:
  int isForceUpdate = 0;  // read from "AppUpdate-isForceUpdate" when the screen starts
  engine::Ref<engine::GameObject> CloseButton;
  // The screen's own words, which say whether the update may wait.
  engine::Ref<engine::Text> titleText, bodyText;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void BackButtonAction();
  void HideButtonTapped();
  // Opens the maker's web page (setting "maker.url") with the system.
  void DownloadButtonTapped();
};
