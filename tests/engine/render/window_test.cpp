// The window's input: the mouse reaches the UI and the device pointer with y turned up, keys
// reach the UI (Escape is the back key), a resize becomes the UI's screen size. SDL's dummy
// video driver stands in for a display.

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdlib>

#include "engine/input/pointer_source.h"
#include "engine/render/renderer.h"
#include "engine/render/window.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/ui_system.h"

namespace {

using engine::Rect;
using engine::Vector2;
using engine::render::FitPortraitWindow;
using engine::ui::KeyCode;

TEST(WindowSize, APortraitPhoneShapeFittingTheDisplay) {
  struct Case {
    Rect usable;
    Vector2 expected;
  };
  const Case cases[] = {
      {{0, 0, 1920, 1080}, {546, 972}},   // height-bound: 90% of 1080
      {{0, 0, 1280, 1024}, {518, 921}},
      {{0, 0, 500, 2000}, {450, 800}},    // width-bound: 90% of 500
      {{0, 0, 50, 50}, {90, 160}},        // never smaller than this
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPortraitWindow(c.usable), c.expected) << c.usable.width << "x" << c.usable.height;
  }
}

TEST(WindowKeys, SdlKeysMapToTheUIsKeys) {
  struct Case {
    int sdl;
    std::optional<KeyCode> expected;
  };
  const Case cases[] = {
      {SDLK_ESCAPE, KeyCode::Escape}, {SDLK_AC_BACK, KeyCode::Escape},
      {SDLK_RETURN, KeyCode::Return}, {SDLK_a, KeyCode::A},
      {SDLK_z, KeyCode::Z},           {SDLK_0, KeyCode::Alpha0},
      {SDLK_9, KeyCode::Alpha9},      {SDLK_F1, KeyCode::F1},
      {SDLK_F12, KeyCode::F12},       {SDLK_LEFT, KeyCode::LeftArrow},
      {SDLK_CAPSLOCK, std::nullopt},  {SDLK_F13, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::render::KeyFromSdl(c.sdl), c.expected) << c.sdl;
}

class DummyWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    // No session bus for SDL to start (its start-up leaves a buffer the leak check reports).
    setenv("DBUS_SESSION_BUS_ADDRESS", "disabled:", 0);
    window = engine::render::Window::Open("test", {200, 400});
    ASSERT_NE(window, nullptr);
    ui.Attach(loop);
  }
  void TearDown() override { SDL_SetHint(SDL_HINT_VIDEODRIVER, nullptr); }

  static void Push(Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = x;
      e.motion.y = y;
    } else {
      e.button.button = SDL_BUTTON_LEFT;
      e.button.x = x;
      e.button.y = y;
    }
    SDL_PushEvent(&e);
  }
  static void PushKey(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }

  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  engine::PointerSource pointer;
  std::unique_ptr<engine::render::Window> window;
};

TEST_F(DummyWindow, MouseAndKeysBecomeTheEnginesInputAndTheScreenFollowsTheWindow) {
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  EXPECT_EQ(ui.ScreenSize(), (Vector2{200, 400}));

  int downs = 0;
  pointer.OnPointerDown.Add([&](Vector2) { ++downs; });
  Push(SDL_MOUSEBUTTONDOWN, 20, 100);
  Push(SDL_MOUSEMOTION, 60, 150);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  loop.Frame(1.0f / 60.0f);
  EXPECT_TRUE(pointer.IsDown());
  EXPECT_EQ(downs, 1);
  EXPECT_EQ(pointer.Position(), (Vector2{60, 400 - 150}));  // y up from the bottom
  EXPECT_TRUE(ui.GetPointer());
  EXPECT_EQ(ui.PointerPosition(), (Vector2{60, 250}));

  Push(SDL_MOUSEBUTTONUP, 70, 160);
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  loop.Frame(1.0f / 60.0f);
  EXPECT_FALSE(pointer.IsDown());
  EXPECT_EQ(pointer.Position(), (Vector2{70, 240}));
  EXPECT_FALSE(ui.GetPointer());

  // A second release without a press is not passed on.
  Push(SDL_MOUSEBUTTONUP, 70, 160);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  EXPECT_EQ(downs, 1);

  // Without a pointer source (a scripted run) the UI still gets the mouse.
  Push(SDL_MOUSEBUTTONDOWN, 10, 10);
  ASSERT_TRUE(window->PumpEvents(ui, nullptr));
  loop.Frame(1.0f / 60.0f);
  EXPECT_FALSE(pointer.IsDown());
  EXPECT_TRUE(ui.GetPointer());

  SDL_Event quit{};
  quit.type = SDL_QUIT;
  SDL_PushEvent(&quit);
  EXPECT_FALSE(window->PumpEvents(ui, &pointer));
}

// A release outside the window never reaches it: losing the focus lets the pointer go, or the
// cannon would stay held.
TEST_F(DummyWindow, LosingTheFocusWhileHeldReleasesThePointer) {
  int ups = 0;
  pointer.OnPointerUp.Add([&](Vector2) { ++ups; });
  Push(SDL_MOUSEBUTTONDOWN, 20, 100);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  ASSERT_TRUE(pointer.IsDown());
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&focus);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  loop.Frame(1.0f / 60.0f);
  EXPECT_FALSE(pointer.IsDown());
  EXPECT_EQ(ups, 1);
  EXPECT_FALSE(ui.GetPointer());
  // The release that follows when the mouse comes back is not a second one.
  Push(SDL_MOUSEBUTTONUP, 20, 100);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  EXPECT_EQ(ups, 1);
}

TEST_F(DummyWindow, TheBackKeyReachesTheUI) {
  PushKey(SDL_KEYDOWN, SDLK_ESCAPE);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  ui.BeginFrame();
  EXPECT_TRUE(ui.GetKeyDown(KeyCode::Escape));
  PushKey(SDL_KEYUP, SDLK_ESCAPE);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  ui.BeginFrame();
  EXPECT_TRUE(ui.GetKeyUp(KeyCode::Escape));
}

TEST_F(DummyWindow, AResizedWindowResizesTheUIsScreen) {
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  SDL_SetWindowSize(static_cast<SDL_Window*>(window->NativeHandle()), 300, 500);
  ASSERT_TRUE(window->PumpEvents(ui, &pointer));
  EXPECT_EQ(ui.ScreenSize(), (Vector2{300, 500}));
  EXPECT_EQ(window->GetRenderer().OutputSize(), (Vector2{300, 500}));
}

}  // namespace
