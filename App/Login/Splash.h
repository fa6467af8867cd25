#pragma once
// Controller of the first scene. It routes a signed-in player to "Home" and everyone else to
// "Login", always 2 seconds of game time after the start. For a signed-in player it also
// refreshes the stored user record from the back end meanwhile (without the loading overlay);
// a reply that comes after the splash screen is gone is never handled, because the refresh
// routine ends with this screen. Without network the REST client replaces this screen with
// "InternetError" at once, which also drops the pending load.
//
// The splash scene carries the two process-wide services (APIManager, ToastMessageManager):
// their first copies wake here and survive every later scene load.
#include <engine/GameObject.h>
#include <engine/Routine.h>

class Splash : public engine::Component {
 public:
  void Start() override;

  engine::Routine ShowNewScreenAfter2Secounds();
  // Profile refresh: stores the returned record; a reply without one stores nothing.
  engine::Routine GetUpdatedData();
};
