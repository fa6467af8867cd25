#pragma once
// Controller of the "EditProfile" screen, the name editor. It reads which field it edits from
// the preference "UDD-UpdateFieldName" ("Name" sets its own title, placeholder and an empty
// entry; any other value keeps the scene's texts) and saves whatever was typed as the new name:
// PUT users/{id}/update with {"name": ...}; on success the stored name changes, the toast
// "Name Update Successfully" shows and "Profile" opens 2 seconds later. An error is toasted and
// the typed text stays. The entry's invisible end character is never part of the name; an
// entry with nothing typed sends nothing ("Please Enter Name" while editing the name). Back
// always opens "Profile".
#include <engine/GameObject.h>
#include <engine/Ref.h>
#include <engine/Routine.h>
#include <engine/Scene.h>
#include <engine/UI.h>

#include <string>

class EditProfile : public engine::Component {
 public:
  engine::Ref<engine::Text> TextField;
  engine::Ref<engine::Text> TextFieldPlaceHolder;
  engine::Ref<engine::Text> DetailText;
  std::string workingOn;
  std::string textData;

  void Serialize(engine::Fields& f) override;
  void Start() override;
  void Update() override;

  void setUpData();
  void SaveButtonTapped();
  engine::Routine EditProfileApiCall();
  engine::Routine ShowProfileScreen();
  void BackButtonTapped();
  void BackButtonAction();
};
