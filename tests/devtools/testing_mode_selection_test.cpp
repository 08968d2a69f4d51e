/*
 * Runs the testing mode screen against in-memory preferences, a scripted random source and hooks
 * that write into the fixture's fields. A test builds the screen, presses its selectors, then
 * presses play or close and reads what reached the round hook, the counters and the stored
 * preference. The fixture's fields outlive a single screen, so a second creation in the same test
 * sees what the first one stored. Draws made while the screen is created come from the same random
 * source as later ones, so the moment at which a script is set matters.
 */
#include "devtools/testing_mode_selection.h"

#include <gtest/gtest.h>

#include <deque>
#include <stdexcept>

#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/utils/random_source.h"

namespace devtools {
namespace {

// Draws from a script (each value taken modulo the range), then 0; it gives up after many
// draws, so a loop that never ends fails instead of hanging.
class ScriptedRandom final : public foundation::IRandomSource {
 public:
  std::deque<int> script;
  int draws = 0;
  // The upper bound is exclusive: a scripted 5 in the range 0 to 3 gives 0 + 5 % 3 = 2. An empty
  // range returns min and uses up no script value, though it still counts as a draw. Script values
  // must not be negative, since the remainder would then fall below min.
  int Range(int min, int max) override {
    if (++draws > 10000) throw std::runtime_error("drawn forever");
    if (max <= min) return min;
    int v = 0;
    if (!script.empty()) {
      v = script.front();
      script.pop_front();
    }
    return min + v % (max - min);
  }
  double NextDouble() override { return 0.0; }
};

// A card has its own id, then the id of the configuration it stands for, then a name. The two ids
// differ in all six cards, so a test can tell which of them reached the round: choosing card 102
// must give reference 2.
const TestingModeSelection::Catalogue kCatalogue{
    {{101, 1, "Cannon A"}, {102, 2, "Cannon B"}},
    {{201, 11, "Mob A"}, {202, 12, "Mob B"}},
    {{301, 21, "Champion A"}, {302, 22, "Champion B"}}};

class TestingModeTest : public ::testing::Test {
 protected:
  // Builds a new screen over the same preferences, random source and win counter, so calling it
  // twice in a test acts as closing the screen and opening it again. The hooks keep a pointer to
  // the fixture, which must outlive the screen.
  std::unique_ptr<TestingModeSelection> Create(std::vector<std::string> chunks = {"C1", "C2", "C3"},
                                               TestingModeSelection::Catalogue catalogue = kCatalogue) {
    TestingModeSelection::Hooks hooks;
    hooks.isChampionAvailable = [this] { return championAvailable; };
    hooks.getConsecutiveWins = [this] { return wins; };
    hooks.flow.setConsecutiveWins = [this](int n) { wins = n; };
    // The multiplier follows the counter, so a streak of 3 gives 1 + 0.5 * 3 = 2.5, the value the
    // round is expected to carry.
    hooks.flow.getMultiplier = [this] { return 1.0f + 0.5f * static_cast<float>(wins); };
    hooks.cheatRound = [this](std::optional<TestingModeRound> r) {
      round = std::move(r);
      // The calls are counted apart from the value, because an empty round can mean either that
      // the hook was not called or that it was called to clear the round.
      ++roundCalls;
    };
    hooks.onPlayButtonPressed = [this] { ++played; };
    hooks.close = [this] { ++closed; };
    auto screen = std::make_unique<TestingModeSelection>(std::move(catalogue), std::move(chunks),
                                                         prefs, random, hooks, 2.0f);
    // Creation has two steps. The random cards and the remembered choice are checked after this
    // call, not after the constructor alone.
    screen->OnCreated();
    return screen;
  }

  engine::prefs::MemoryPlayerPrefs prefs;
  ScriptedRandom random;
  bool championAvailable = true;
  int wins = 2;
  std::optional<TestingModeRound> round;
  int roundCalls = 0, played = 0, closed = 0;
};

TEST_F(TestingModeTest, TheChoiceMadeForPlayIsRememberedAndLoadedAtTheNextCreation) {
  auto screen = Create();
  screen->Level().UpdateChunk(0, "C3");
  screen->Level().UpdateChunk(1, "C1");
  screen->Flow().OnPlusButtonClicked();
  EXPECT_EQ(wins, 3);  // stored at once
  // One press takes the factor from its initial 3 to 5.
  screen->CannonMultiplier().OnPlusButtonClicked();
  // The argument is a position in the list of cards, not an id: 1 is the second cannon, card 102,
  // which plays as reference 2.
  screen->AllyCannon().OnCardChosen(1);
  screen->AllyCannon().UpdateLevel(7);
  screen->AllyMob().OnCardChosen(0);
  screen->AllyMob().UpdateLevel(12);
  screen->RivalMob().OnCardChosen(1);
  screen->RivalMob().UpdateLevel(30);
  screen->AllyChampion().OnCardChosen(1);
  screen->AllyChampion().UpdateLevel(4);
  screen->OnPlayButtonClicked();

  ASSERT_TRUE(round.has_value());
  EXPECT_EQ(round->Chunks, (std::vector<std::string>{"C3", "C1"}));
  EXPECT_EQ(round->FlowDifficultyMultiplier, 2.5f);
  EXPECT_EQ(round->PlayerCannonDifficultyFactor, 5.0f);
  EXPECT_EQ(round->Cannon.ReferenceId, 2);  // the configuration's id, not the card's
  EXPECT_EQ(round->Cannon.Level, 7);
  EXPECT_EQ(round->AllyMob.ReferenceId, 11);
  EXPECT_EQ(round->EnemyMob.ReferenceId, 12);
  EXPECT_EQ(round->EnemyMob.Level, 30);
  EXPECT_EQ(round->AllyChampion.ReferenceId, 22);
  EXPECT_EQ(played, 1);
  EXPECT_EQ(closed, 1);

  const std::string stored = prefs.GetString(TestingModeSelection::TestingModeScreenSelection);
  // Finding the text at position 0 fixes the start of the stored JSON, with its key order and its
  // lack of spaces. Renaming or reordering these keys breaks the test.
  EXPECT_EQ(stored.find("{\"ChunkNames\":[\"C3\",\"C1\"],\"FlowDifficultyStreak\":3,"), 0u) << stored;
  EXPECT_LT(stored.find("AllyCannonCardId\":102"), stored.find("RivalChampionLevel"));

  wins = 0;  // the counter moved on since: the remembered streak wins over it
  auto again = Create();
  EXPECT_EQ(again->Level().SelectedChunkLinks(), (std::vector<std::string>{"C3", "C1"}));
  EXPECT_EQ(again->Flow().CurrentStreak(), 3);
  EXPECT_EQ(wins, 3);
  EXPECT_EQ(again->CannonMultiplier().Value(), 5.0f);
  EXPECT_EQ(again->AllyCannon().CardData()->Id, 102);
  EXPECT_EQ(again->AllyCannon().Level(), 7);
  EXPECT_EQ(again->RivalMob().CardData()->Id, 202);
  EXPECT_TRUE(again->RivalMob().IsRival());
  EXPECT_FALSE(again->AllyMob().IsRival());
  EXPECT_EQ(again->AllyChampion().LevelLabel(), "4\nlvl");
}

TEST_F(TestingModeTest, ARememberedChoiceThatCannotBeAppliedKeepsWhatWasAppliedBeforeIt) {
  const struct {
    const char* name;
    const char* stored;
    // The remembered choice is applied piece by piece, and a failure does not undo the earlier
    // pieces. In the last case the chunks, the streak and the cannon factor are in place before
    // card 999 is looked up. In the others the chunk names already fail, so a stored streak of 9
    // is not used.
    bool chunksApplied;
  } cases[] = {
      {"stale chunk", R"({"ChunkNames":["C1","Gone"],"FlowDifficultyStreak":9})", false},
      {"one chunk name", R"({"ChunkNames":["C1"],"FlowDifficultyStreak":9})", false},
      {"not JSON", "{ChunkNames", false},
      {"not an object", "[1, 2]", false},
      {"wrong kind", R"({"ChunkNames":"C1"})", false},
      {"missing card", R"({"ChunkNames":["C3","C3"],"FlowDifficultyStreak":9,
          "PlayerCannonDifficultyMultiplier":1,"AllyMobCardId":999})", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Pressing play at the end of a pass stores that pass's choice, so the next one has to put its
    // own text in first.
    prefs.SetString(TestingModeSelection::TestingModeScreenSelection, c.stored);
    // Creation uses up script values, so the script is set again and all cases start from the same
    // draws.
    random.script = {1, 2, 1, 1, 1, 1, 1, 1, 1, 1, 0, 1};
    wins = 2;
    engine::log::Capture log;
    auto screen = Create();
    EXPECT_EQ(log.Count("[TestingMode]Couldn't load previous selected items"), 1u);
    if (c.chunksApplied) {
      EXPECT_EQ(screen->Level().SelectedChunkLinks(), (std::vector<std::string>{"C3", "C3"}));
      EXPECT_EQ(screen->Flow().CurrentStreak(), 9);
      EXPECT_EQ(screen->CannonMultiplier().Value(), 1.0f);
    } else {
      // C1 and C2 are the first two chunks in the list, and the streak of 2 is the win counter's
      // value. These are what the screen holds when nothing remembered could be applied.
      EXPECT_EQ(screen->Level().SelectedChunkLinks(), (std::vector<std::string>{"C1", "C2"}));
      EXPECT_EQ(screen->Flow().CurrentStreak(), 2);
      EXPECT_EQ(screen->CannonMultiplier().Value(), TestingModeSelection::kInitialCannonFactor);
    }
    // The random cards stand and the screen still plays.
    ASSERT_TRUE(screen->AllyMob().CardData().has_value());
    screen->OnPlayButtonClicked();
    EXPECT_TRUE(round.has_value());
  }
}

TEST_F(TestingModeTest, SelectorsStopAtZeroButCardLevelsReachTheRoundAsTheyAre) {
  wins = 0;
  auto screen = Create();
  EXPECT_EQ(screen->CannonMultiplier().Value(), 3.0f);
  // The factor goes down by 2 from 3 to 1. The next step would give -1, so it is held at 0 and
  // stays there when pressed again.
  for (float expected : {1.0f, 0.0f, 0.0f}) {
    screen->CannonMultiplier().OnLessButtonClicked();
    EXPECT_EQ(screen->CannonMultiplier().Value(), expected);
  }
  screen->Flow().OnLessButtonClicked();
  EXPECT_EQ(screen->Flow().CurrentStreak(), 0);
  EXPECT_EQ(wins, 0);

  // Card levels have no floor, unlike the two selectors above: one press takes level 1 to 0, and a
  // typed -4 reaches both the round and the label unchanged.
  screen->AllyCannon().UpdateLevel(1);
  screen->AllyCannon().OnLessButtonClicked();
  screen->AllyMob().UpdateLevel(-4);
  screen->OnPlayButtonClicked();
  ASSERT_TRUE(round.has_value());
  EXPECT_EQ(round->Cannon.Level, 0);
  EXPECT_EQ(round->AllyMob.Level, -4);
  EXPECT_EQ(screen->AllyMob().LevelLabel(), "-4\nlvl");

  // Back returns the game to its computed rounds.
  screen->OnCloseButtonClicked();
  EXPECT_FALSE(round.has_value());
  EXPECT_EQ(roundCalls, 2);
}

TEST_F(TestingModeTest, AHiddenChampionSelectionStillPlaysItsRandomChampion) {
  // The hook decides whether the two champion selectors are visible. It does not stop the draw of
  // a champion, so the round still gets a reference.
  championAvailable = false;
  random.script = {0, 0, 1, 9};  // the ally mob (card, level), then the ally champion: card 1, level 10
  auto screen = Create();
  EXPECT_FALSE(screen->AllyChampion().m_Visible);
  EXPECT_FALSE(screen->RivalChampion().m_Visible);
  ASSERT_TRUE(screen->AllyChampion().CardData().has_value());
  EXPECT_EQ(screen->AllyChampion().CardData()->Id, 302);
  EXPECT_EQ(screen->AllyChampion().Level(), 10);
  screen->OnPlayButtonClicked();
  ASSERT_TRUE(round.has_value());
  EXPECT_EQ(round->AllyChampion.ReferenceId, 22);
}

TEST_F(TestingModeTest, RandomLevelsAreTwoDifferentChunksWhenThereAreTwo) {
  auto screen = Create();
  // The script is set after creation, which draws from the same source. A 1 picks C2, the repeated
  // 1s are refused because they would pick it again, and the 2 picks C3.
  random.script = {1, 1, 1, 2};
  screen->Level().RandomizeLevels(random);
  EXPECT_EQ(screen->Level().SelectedChunkLinks(), (std::vector<std::string>{"C2", "C3"}));

  // One chunk (or one named twice) cannot give two different ones: it is taken twice.
  for (const std::vector<std::string>& chunks :
       {std::vector<std::string>{"Only"}, std::vector<std::string>{"Same", "Same"}}) {
    auto single = Create(chunks);
    // Creation has drawn already, so the count starts again and the limit applies to this search
    // alone. Chunks are compared by name: with "Same" listed twice, a search for a different one
    // would not end and would reach the limit.
    random.draws = 0;
    engine::log::Capture log;
    single->Level().RandomizeLevels(random);
    EXPECT_EQ(single->Level().SelectedChunkLinks(), (std::vector<std::string>{chunks[0], chunks[0]}));
    EXPECT_EQ(log.Count(engine::log::Level::Warning), 1u);
  }
}

TEST_F(TestingModeTest, WithoutCardsOrChunksTheScreenOpensButRefusesToPlay) {
  // The capture starts before creation, so errors logged while the empty screen opens count
  // towards the three expected below.
  engine::log::Capture log;
  auto screen = Create({}, TestingModeSelection::Catalogue{});
  EXPECT_FALSE(screen->AllyCannon().CardData().has_value());
  EXPECT_TRUE(screen->Level().SelectedChunkLinks().empty());
  screen->Level().RandomizeLevels(random);
  // Position 0 does not exist in an empty list, and the call has to leave the screen without a
  // card instead of reading past the end.
  screen->AllyMob().OnCardChosen(0);
  screen->OnPlayButtonClicked();
  // The refusal comes before any effect: no round is set, play is not reported and nothing is
  // stored that the next creation would try to load.
  EXPECT_EQ(roundCalls, 0);
  EXPECT_EQ(played, 0);
  EXPECT_FALSE(prefs.HasKey(TestingModeSelection::TestingModeScreenSelection));
  EXPECT_GE(log.Count(engine::log::Level::Error), 3u);
}

}  // namespace
}  // namespace devtools
