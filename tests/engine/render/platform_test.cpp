// The SDL window layer on SDL's dummy video driver (no display): pointer and key events reach
// Input in logical screen pixels with the origin at the lower-left corner.
#include <SDL2/SDL.h>

#include <optional>

#include "engine/Input.h"
#include "engine/Platform.h"
#include "engine/Settings.h"
#include "engine/ui/UiTest.h"

using namespace engine;

namespace {

class PlatformTest : public ui_test::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
  }
  void TearDown() override {
    Engine::SetPlatform(nullptr);
    Settings::Clear("window.width");
    Settings::Clear("window.height");
    UiTest::TearDown();
  }
};

// The window the platform opened (SDL numbers windows from 1).
Uint32 WindowId() {
  for (Uint32 id = 1; id < 64; ++id)
    if (SDL_GetWindowFromID(id) != nullptr) return id;
  return 0;
}

// Mouse positions in window pixels, y down, as the window system reports them.
void PushMouse(Uint32 type, int x, int y) {
  SDL_Event e{};
  e.type = type;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
  e.button.x = x;
  e.button.y = y;
  e.button.which = 0;
  e.button.windowID = WindowId();
  SDL_PushEvent(&e);
}

void PushKey(Uint32 type, SDL_Keycode key) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = key;
  e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
  SDL_PushEvent(&e);
}

TEST_F(PlatformTest, EventsArriveInLogicalPixels) {
  Settings::Set("window.width", "540");
  Settings::Set("window.height", "960");
  std::string error;
  auto platform = MakeSdlPlatform("test", &error);
  ASSERT_NE(platform, nullptr) << error;
  Engine::SetPlatform(platform);
  GameObject* canvas = MakeCanvas("Canvas");
  Button* button = MakeButton("Button", canvas, {270, 1700});
  int clicks = 0;
  button->onClick.Add([&] { ++clicks; });

  // The window is half the logical size; the renderer hands positions over in logical pixels.
  PushMouse(SDL_MOUSEBUTTONDOWN, 135, 110);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_NEAR(Input::mousePosition().x, 270, 2.0f);
  EXPECT_NEAR(Input::mousePosition().y, 1700, 2.0f);
  PushMouse(SDL_MOUSEBUTTONUP, 135, 110);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  Frame();
  EXPECT_EQ(clicks, 1);
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));

  // A touch drives the primary pointer; its position is a fraction of the view.
  SDL_Event f{};
  f.type = SDL_FINGERDOWN;
  f.tfinger.fingerId = 7;
  f.tfinger.x = 0.25f;
  f.tfinger.y = 0.9f;
  f.tfinger.windowID = WindowId();
  SDL_PushEvent(&f);
  Frame();
  EXPECT_TRUE(Input::GetMouseButton(0));
  EXPECT_NEAR(Input::mousePosition().x, 270, 2.0f);
  EXPECT_NEAR(Input::mousePosition().y, 192, 2.0f);
  f.type = SDL_FINGERUP;
  SDL_PushEvent(&f);
  Frame();
  EXPECT_FALSE(Input::GetMouseButton(0));

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(Engine::RunFrame());
}

}  // namespace
