// Reached from the home screen of the running game, past the first-time experience: the cheats
// menu's levels tab (the rows picked, in their order, are the chunks of the level its play button
// starts), the card selector that a deck's tap opens when its switch file is given, and the
// profile's achievements tab with achievements switched on.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_host.h"
#include "collection/decks.h"
#include "devtools/cheats_menu.h"
#include "engine/debug/build_kind.h"
#include "engine/json/base64.h"
#include "engine/log/log.h"
#include "engine/ui/selectable.h"
#include "foundation/ui/ui_frame.h"
#include "foundation/ui/ui_tab.h"
#include "home/main_menu_screen.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_generator.h"
#include "level/level_manager.h"
#include "online/opponent_profile_screen.h"
#include "online/player_profile_widget.h"
#include "online/profile_screen.h"
#include "season/achievement_screens.h"
#include "tests/support/fresh_folder.h"
#include "tests/app/seeded_folder.h"

namespace {

namespace fs = std::filesystem;

// A device past the first-time experience, standing at a progression level of plain chunks.
fs::path PastTheTutorial() {
  // The level is counted from 0, so 6 is the one the game's log calls level 7.
  return ::test_support::SeededDataFolder("velmora_cheats_levels",
                                          {{"PlayerData", ::test_support::PlayerPastTheTutorial(6)}});
}

// Names come in the generator's own order, so callers can compare order as well as content. A
// chunk without a design chunk is skipped. The list is empty while there is no generator or it has
// no chunks yet, which lets a caller poll for a level's start.
std::vector<std::string> GeneratedChunks(const engine::SceneManager& scenes) {
  std::vector<std::string> names;
  const auto* generator = scenes.FindObjectOfType<level::LevelGenerator>(true);
  if (!generator) return names;
  for (const auto& chunk : generator->LevelChunks()) {
    if (const level::LevelDesignChunk* ld = chunk->LDChunk()) names.push_back(ld->GetGameObject().Name());
  }
  return names;
}

// The game booted on such a device, at its home screen.
struct AtHome {
  explicit AtHome(const std::string& configFile = "no-such-remote-config.json")
      : host(Options(configFile), {}) {
    engine::log::SetConsoleEnabled(false);
    // A fatal assertion cannot be used in a constructor, so a failed boot is only recorded here;
    // each test must assert Ready() before it touches the game.
    EXPECT_TRUE(host.Boot());
    // The game scene comes after the loading screens.
    for (int i = 0; i < 1200 && !Ready(); ++i) {
      Frame();
      // Looked up again after each frame, because the game scene does not exist at first. The loop
      // ends on the first frame the main menu is open, or after 1200 frames, 20 seconds of game
      // time.
      ui = host.GameScene() ? host.GameScene()->TryResolve<foundation::UIFrame>() : nullptr;
    }
  }
  // Static because the constructor's initializer list calls it to build the host, before the
  // object is complete.
  static app::GameOptions Options(const std::string& configFile) {
    app::GameOptions options;
    options.dataDir = PastTheTutorial().string();
    options.configFile = configFile;
    options.seed = 1;
    return options;
  }
  void Frame() { host.Loop().Frame(app::GameHost::kFixedFrameDt); }
  // False until the UI frame has been found, so it can be asked from the first frame on.
  bool Ready() const { return ui && ui->IsOpen<home::MainMenuScreen>(); }
  // The last lines logged, for a failure's message.
  std::string Trace() const {
    const std::vector<std::string> texts = log.Texts();
    std::string out;
    // The size is compared before subtracting because it is unsigned: 45 lines start at index 15,
    // while 12 lines start at 0 instead of wrapping round.
    for (std::size_t i = texts.size() > 30 ? texts.size() - 30 : 0; i < texts.size(); ++i) out += texts[i] + "\n";
    return out;
  }

  // Declared before the host so that it is built first and destroyed last, and captures the boot's
  // lines too.
  engine::log::Capture log;
  app::GameHost host;
  // Points into the host's game scene and is not owned here; null until that scene can resolve it.
  foundation::UIFrame* ui = nullptr;
};

TEST(CheatsMenuLevels, PlayStartsALevelOfThePickedChunksInTheirOrder) {
  // Checked before the game is booted, so a skipped run costs nothing.
  if (!engine::debug::IsDeveloperBuild()) GTEST_SKIP() << "only a developer build has the cheats menu";
  AtHome home;
  ASSERT_TRUE(home.Ready()) << home.Trace();
  app::GameHost& host = home.host;
  auto frame = [&] { home.Frame(); };

  devtools::CheatsMenu& menu = host.GameScene()->Resolve<devtools::CheatsMenu>();
  // Deliberately not alphabetical: a level that sorted its chunks by name would fail the
  // comparison below.
  const std::vector<std::string> picked = {"LD_Lane_02", "LD_Plain_01"};
  for (const std::string& chunk : picked) {
    // Read afresh for each pick, so the index matches the rows as they stand after the previous
    // selection.
    const auto& rows = menu.Levels().Rows();
    int row = -1;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      if (rows[i].GetChunk() == chunk) row = static_cast<int>(i);
    }
    ASSERT_GE(row, 0) << chunk << " has no row in the levels tab";
    menu.Levels().SelectLevel(row);
  }
  menu.Levels().LoadSelectedLevels();
  // The level is not expected at once: up to 600 frames pass, stopping as soon as one chunk name
  // appears.
  for (int i = 0; i < 600 && GeneratedChunks(host.Loop().Scenes()).empty(); ++i) frame();
  EXPECT_EQ(GeneratedChunks(host.Loop().Scenes()), picked);
  auto* levels = dynamic_cast<level::LevelManager*>(host.GameScene()->TryResolve<level::ILevelManager>());
  ASSERT_NE(levels, nullptr);
  EXPECT_TRUE(levels->ChunksPickedForNext().empty()) << "the pick serves one level only";
}

TEST(CardSelector, ItsSwitchFileMakesADecksTapOpenTheSelectorInsteadOfTheArmory) {
  // The pass without the switch is the control: the same click must leave the selector closed.
  // Each pass boots its own game, since the config file is given at construction.
  for (const bool on : {false, true}) {
    SCOPED_TRACE(on ? "card_selector_on.json" : "no switch");
    AtHome home(on ? "assets/config/card_selector_on.json" : "no-such-remote-config.json");
    ASSERT_TRUE(home.Ready()) << home.Trace();
    collection::DeckController* deck = nullptr;
    for (auto* d : home.host.Loop().Scenes().FindObjectsOfType<collection::DeckController>(false)) {
      if (d->GetCardType() == game::CardType::Cannon) deck = d;
    }
    ASSERT_NE(deck, nullptr) << "the home screen shows no cannon deck";
    EXPECT_EQ(deck->OpensCardSelector(), on);
    ASSERT_NE(deck->m_DeckButton.Get(), nullptr);
    deck->m_DeckButton->Click();
    // A second of game time for the popup to open, or, without the switch, to show that it does
    // not.
    for (int i = 0; i < 60; ++i) home.Frame();
    EXPECT_EQ(home.ui->IsOpen<collection::CardSelectorPopup>(), on);
  }
}

TEST(ProfileAchievements, TheProfileWidgetOpensTheProfileOnItsAchievementsTabWithTheirBadges) {
  AtHome home("assets/config/achievements_on.json");
  ASSERT_TRUE(home.Ready()) << home.Trace();
  auto* widget = home.host.Loop().Scenes().FindObjectOfType<online::PlayerProfileWidget>(false);
  ASSERT_NE(widget, nullptr) << "the home screen shows no profile widget";
  auto* button = widget->GetGameObject().GetComponentInChildren<engine::ui::Button>(false);
  ASSERT_NE(button, nullptr);
  button->Click();
  for (int i = 0; i < 60; ++i) home.Frame();
  auto* profile = home.ui->GetScreen<online::ProfileScreen>();
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(home.ui->IsOpen<online::ProfileScreen>());
  EXPECT_EQ(profile->m_CurrentTab, online::ProfileScreenTabs::Achievements);
  ASSERT_NE(profile->m_AchievementsScreen.Get(), nullptr);
  EXPECT_TRUE(profile->m_AchievementsScreen->ActiveSelf());
  // The tabs switch both ways: the achievements tab is on.
  profile->m_LeaderboardTab->TabButton()->Click();
  // No frame runs between click and check, so the tab has to change within the click itself.
  EXPECT_EQ(profile->m_CurrentTab, online::ProfileScreenTabs::Leaderboard);
  profile->m_AchievementTab->TabButton()->Click();
  EXPECT_EQ(profile->m_CurrentTab, online::ProfileScreenTabs::Achievements);
  auto* list = profile->m_AchievementsScreen->GetComponent<season::AchievementsScreen>();
  ASSERT_NE(list, nullptr) << "nothing built the achievements panel";
  EXPECT_FALSE(list->Badges().empty());
  EXPECT_FALSE(list->HeaderTexts().empty());
}

}  // namespace
