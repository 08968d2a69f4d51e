/*
 * Runs the cheat shortcuts frame by frame with a fake keyboard, and checks the debug console
 * options that go with them. Shortcuts are queued when added or removed and take effect at the
 * next tick, so most tests pass a frame before they expect anything. A shortcut can be run by key
 * presses or directly by its key set. The fixture is built as a developer build, and a derived one
 * turns that off to show that keys and menu then do nothing.
 */
#include "devtools/cheats_manager.h"

#include <gtest/gtest.h>

#include <set>

#include "engine/debug/debug_console.h"
#include "engine/time/time.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/settings/performance_adapter.h"

namespace devtools {
namespace {

using ShortcutId = ICheatsManager::ShortcutId;

// Keys held and keys that went down in the current frame.
struct FakeKeyboard final : IKeyboard {
  bool GetKeyDown(int k) const override { return down.count(k) > 0; }
  bool GetKey(int k) const override { return held.count(k) > 0; }
  // Marks the key both held and newly down. The next frame clears only the second mark, so a key
  // stays held until ReleaseAll().
  void Press(int k) {
    held.insert(k);
    down.insert(k);
  }
  void NextFrame() { down.clear(); }
  void ReleaseAll() { held.clear(), down.clear(); }
  std::set<int> held;
  std::set<int> down;
};

class CheatsManagerTest : public ::testing::Test {
 protected:
  // The console and the keyboard are declared before the manager, so both exist by the time the
  // manager is built and given the keyboard.
  explicit CheatsManagerTest(bool developer = true) : cheats(console, developer) {
    cheats.SetKeyboard(keyboard);
  }
  // Ticks first and then forgets the new presses. The other way round, a press made before Frame()
  // would be gone before the manager looked.
  void Frame() {
    cheats.Tick();
    keyboard->NextFrame();
  }

  engine::debug::DebugConsole console;
  std::shared_ptr<FakeKeyboard> keyboard = std::make_shared<FakeKeyboard>();
  CheatsManager cheats;
};

TEST_F(CheatsManagerTest, TheLastKeyTriggersWhileTheOthersAreHeld) {
  int runs = 0;
  cheats.AddShortcut(std::vector<int>{'q', 'w'}, [&] { ++runs; });
  Frame();  // the shortcut becomes active
  keyboard->Press('q');
  Frame();  // Q alone
  keyboard->Press('w');
  Frame();  // W goes down while Q is held
  EXPECT_EQ(runs, 1);
  Frame();  // both still held, nothing went down
  keyboard->ReleaseAll();
  // W goes down alone here and Q joins it a frame later. The set is complete, but the key that
  // completed it is not the last in the list.
  keyboard->Press('w');
  Frame();
  keyboard->Press('q');
  Frame();  // Q pressed while W is held: Q is not the trigger
  EXPECT_EQ(runs, 1);
}

TEST_F(CheatsManagerTest, QueuedChangesApplyAtTheNextTickAdditionsBeforeRemovals) {
  std::vector<std::string> log;
  ShortcutId late = 0;
  const ShortcutId first = cheats.AddShortcut('a', [&] {
    // The check on `late` lets the callback add just one shortcut, though it runs in two frames.
    log.push_back("a");
    // Queued during processing: runs from the next tick on, not in this one.
    if (late == 0) late = cheats.AddShortcut('a', [&] { log.push_back("late"); });
  });
  keyboard->Press('a');
  Frame();  // queued before this tick: it can already run in it
  EXPECT_EQ(log, (std::vector<std::string>{"a"}));
  keyboard->Press('a');
  Frame();
  EXPECT_EQ(log, (std::vector<std::string>{"a", "a", "late"}));

  cheats.RemoveShortcut('a', first);
  const ShortcutId gone = cheats.AddShortcut('b', [&] { log.push_back("b"); });
  cheats.RemoveShortcut('b', gone);  // added and removed before one tick: absent
  keyboard->Press('a');
  keyboard->Press('b');
  Frame();
  EXPECT_EQ(log.back(), "late");
  // The log is a, a, late, late: the third press ran only the late shortcut, since the first had
  // been removed in the same tick.
  EXPECT_EQ(log.size(), 4u);
  EXPECT_EQ(cheats.ActiveShortcutCount(), 1u);
}

TEST_F(CheatsManagerTest, DoShortcutRunsExactKeySetsInAnyOrderWithoutTheKeyboard) {
  int quality = 0, bypass = 0;
  cheats.AddShortcut(std::vector<int>{'q', 'w'}, [&] { ++quality; });
  cheats.AddShortcut('n', [&] { ++bypass; });
  cheats.DoShortcut({'n'});  // still queued: nothing
  EXPECT_EQ(bypass, 0);
  Frame();
  struct Case {
    std::vector<int> keys;
    int quality, bypass;
  };
  const Case cases[] = {
      {{'n', 'q'}, 0, 0}, {{'w'}, 0, 0}, {{'w', 'q'}, 1, 0}, {{'q', 'w'}, 1, 0}, {{'n'}, 0, 1}};
  // Extra keys, as in N with Q, and missing ones, as in W alone, match nothing; a different order
  // of the full set still runs it.
  for (const Case& c : cases) {
    quality = bypass = 0;
    cheats.DoShortcut(c.keys);
    EXPECT_EQ(quality, c.quality);
    EXPECT_EQ(bypass, c.bypass);
  }
}

TEST_F(CheatsManagerTest, TheKeypadScalesTimeWithinItsBounds) {
  engine::Time time;
  TimeShorcuts::AddShortcuts(cheats, time);
  Frame();
  // So close to zero that one step down would pass it; the scale must stop at 0.
  time.SetTimeScale(0.05f);
  cheats.DoShortcut({kKeypadMinus});
  EXPECT_FLOAT_EQ(time.TimeScale(), 0.0f);
  // Fifteen presses from 0 add up to 1.5. The tolerance covers the rounding of repeated float
  // sums.
  for (int i = 0; i < 15; ++i) cheats.DoShortcut({kKeypadPlus});
  EXPECT_NEAR(time.TimeScale(), 1.5f, 1e-5);
  cheats.DoShortcut({kKeypadPeriod});
  EXPECT_EQ(time.TimeScale(), 1.0f);
}

TEST_F(CheatsManagerTest, DisposalRemovesTheOptionsItHandedToTheConsole) {
  auto options = std::make_shared<engine::debug::OptionContainer>("Gameplay");
  options->Button("AddCurrency", [] {});
  cheats.AddSrDebugOption(options);
  EXPECT_TRUE(console.Execute("Gameplay.AddCurrency").ok());
  cheats.Dispose();
  EXPECT_TRUE(console.Containers().empty());
}

class ReleaseBuildCheats : public CheatsManagerTest {
 protected:
  ReleaseBuildCheats() : CheatsManagerTest(false) {}
};

TEST_F(ReleaseBuildCheats, NoKeyRunsAShortcutAndNoMenuIsMade) {
  int runs = 0;
  bool menu = false;
  CheatsManager release(console, false, [&](engine::di::Container&) { menu = true; });
  release.SetKeyboard(keyboard);
  release.AddShortcut('r', [&] { ++runs; });
  engine::di::Container container;
  release.Init(container);
  keyboard->Press('r');
  // One tick is enough for a fair check: additions apply before keys are processed, so a developer
  // build would run the shortcut in this very tick.
  release.Tick();
  EXPECT_EQ(runs, 0);
  EXPECT_FALSE(menu);
}

struct NoRemoteConfig final : foundation::IRemoteConfigReader {
  const nlohmann::json* FindItem(std::string_view) const override { return nullptr; }
};

TEST_F(CheatsManagerTest, QualityCyclesOnQThenWAndWraps) {
  foundation::GeneralSettings general;
  foundation::EngineQualitySettings quality;
  quality.qualityLevelCount = 3;
  NoRemoteConfig remote;
  foundation::PerformanceAdapter adapter(general, quality, remote, {}, {});
  QualityCheats cheat(adapter, quality);
  cheat.Init(cheats);
  Frame();
  EXPECT_EQ(cheat.Quality(), "Low");
  std::vector<int> seen;
  for (int i = 0; i < 3; ++i) {
    // Both keys are let go first, so that W goes down anew in each round while Q is held.
    keyboard->ReleaseAll();
    keyboard->Press('q');
    Frame();
    keyboard->Press('w');
    Frame();
    seen.push_back(quality.qualityLevel);
  }
  EXPECT_EQ(seen, (std::vector<int>{1, 2, 0}));
  EXPECT_TRUE(console.Execute("Quality.ApplyNextQuality").ok());
  // The third round had wrapped to level 0, so one more step by command lands on level 1, Medium.
  EXPECT_EQ(console.Execute("Quality.Quality").text, "Quality.Quality = Medium");
}

}  // namespace
}  // namespace devtools
