/*
 * Checks that a reload request is honoured while reloading is marked safe and ignored otherwise,
 * whether it comes from a direct call or from the registered shortcut. A recorder stands in for
 * the cheats manager and keeps the shortcut's action, so the test can fire it without any key
 * input.
 */
#include "devtools/game_reload_manager.h"

#include <gtest/gtest.h>

#include <vector>

#include "devtools/i_cheats_manager.h"
#include "engine/time/frame_loop.h"

namespace devtools {
namespace {

struct ShortcutRecorder : ICheatsManager {
  void Init(engine::di::Container&) override {}
  ShortcutId AddShortcut(int keyCode, Action action) override {
    keys.push_back(keyCode);
    actions.push_back(std::move(action));
    // Taken after the push, so the first id handed out is 1.
    return static_cast<ShortcutId>(keys.size());
  }
  void RemoveShortcut(int, ShortcutId) override { ++removed; }
  void AddSrDebugOption(std::shared_ptr<engine::debug::OptionContainer>) override {}
  void RemoveSrDebugOption(const engine::debug::OptionContainer*) override {}
  ShortcutId AddShortcut(std::vector<int>, Action) override { return 0; }
  void DoShortcut(const std::vector<int>&) override {}
  std::vector<int> keys;
  std::vector<Action> actions;
  int removed = 0;
};

TEST(GameReloadManager, SafeReloadOnlyWhileSafeAndTheRShortcut) {
  engine::FrameLoop loop;
  bool bootBuilt = false;
  loop.Scenes().RegisterScene(0, "Boot", [&](engine::Scene&) { bootBuilt = true; });
  ShortcutRecorder cheats;
  GameReloadManager reload(loop.Scenes(), cheats);
  ASSERT_EQ(cheats.keys, (std::vector<int>{114}));

  reload.TrySafeReload();
  cheats.actions[0]();
  // Runs a frame before looking, so that a scene load requested above would have had its chance to
  // build Boot.
  loop.Frame(0.016f);
  EXPECT_FALSE(bootBuilt);
  EXPECT_EQ(reload.ReloadCount(), 0);

  reload.SetIsSafeToReload(true);
  cheats.actions[0]();
  loop.Frame(0.016f);
  EXPECT_TRUE(bootBuilt);
  EXPECT_EQ(reload.ReloadCount(), 1);
  reload.Dispose();
  EXPECT_EQ(cheats.removed, 1);
}

}  // namespace
}  // namespace devtools
