// A reload asked for from a menu (log-out, account switch) waits for the frame to end: the
// object whose handler asked goes on running and is torn down only at the next frame start.

#include <gtest/gtest.h>

#include "devtools/game_reload_manager.h"
#include "devtools/i_cheats_manager.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"

namespace home {
namespace {

struct LogOutButton : engine::Component {
  void Update() override {
    if (!pressed) return;
    pressed = false;
    reload->Reload();
    ranAfterReload = GetGameObject().ActiveInHierarchy();  // still this scene's code
  }
  foundation::IGameReloadManager* reload = nullptr;
  bool pressed = false;
  bool ranAfterReload = false;
};

TEST(MenuReload, TheSceneAskingForAReloadEndsItsFrameFirst) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  int boots = 0;
  loop.Scenes().RegisterScene(0, "Boot", [&](engine::Scene& s) {
    ++boots;
    s.CreateGameObject("Preload");
  });
  devtools::NullCheatsManager cheats;
  devtools::GameReloadManager reload(loop.Scenes(), cheats);
  engine::GameObject& menu = loop.Scenes().CreateGameObject("Settings");
  auto& button = menu.AddComponent<LogOutButton>();
  button.reload = &reload;
  engine::Handle<LogOutButton> alive(&button);
  loop.Frame(1.0f / 60.0f);
  button.pressed = true;
  loop.Frame(1.0f / 60.0f);
  ASSERT_TRUE(alive.Get());
  EXPECT_TRUE(button.ranAfterReload);
  EXPECT_EQ(boots, 0);
  loop.Frame(1.0f / 60.0f);
  EXPECT_FALSE(alive.Get());
  EXPECT_EQ(boots, 1);
}

}  // namespace
}  // namespace home
