/*
 * Tests how LevelManager chooses the chunks of the next level and what it remembers of them.
 * CreateLevelConfig takes the first source that applies; only the progression source reads level
 * data and updates the history of spawned chunks, which is saved as JSON text in the prefs. The
 * history is loaded when the manager is built, so tests set up the prefs first and build a second
 * manager to act out a restart. The last test checks the container bindings.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "level/level_manager_installer.h"
#include "selection_fixture.h"

namespace level {
namespace {

using test_support::Links;
using test_support::Names;
using test_support::Sequence;
using Mode = ProgressionSequenceMode;

// Two digits with a leading zero, so N(7) is N07.
std::string N(int i) { return fmt::format("N{:02}", i); }

// Builds the exact text the manager is expected to save, so the prefs can be compared as plain
// strings.
std::string SavedNames(const std::vector<std::string>& names) {
  nlohmann::json record;
  record["m_Names"] = names;
  return record.dump();
}

// One Random category of forty links N00..N39, so that history order and level-data order agree.
struct History : test_support::SelectionFixture, ::testing::Test {
  History() {
    std::vector<ChunkLink> links;
    for (int i = 0; i < 40; ++i) links.push_back(ChunkLink{N(i)});
    SetDatas({Sequence(1, Mode::Random, {links})});
  }
  // Must run before Make(), which reads the saved history while building the manager.
  void Preload(int size) {
    std::vector<std::string> names;
    for (int i = 0; i < size; ++i) names.push_back(N(i));
    prefs.SetString(LevelManager::kLastSpawnedChunksKey, SavedNames(names));
  }
};

// The new chunk is chosen against the history as it was before trimming. With 30 links and clear
// count -1 the history is emptied, yet the pick is N30 and not N00. Only then are the oldest links
// dropped and the pick appended: max 5, clear 10, size 5 keeps N04 and saves N04, N05.
TEST_F(History, IsTrimmedOnceFullThenTakesTheNewChunks) {
  struct Case {
    int max, clear, size;
    int firstKept;  // the oldest link left before the new chunk N<size> is appended
  };
  const Case cases[] = {
      {30, 6, 30, 6},    // drops the six oldest
      {30, 6, 29, 0},    // not full yet: nothing dropped
      {30, 6, 35, 6},    // over the maximum (a level may push it past): still six
      {5, 10, 5, 4},     // clear count above the size keeps exactly one link
      {5, 5, 5, 4},      // ... and at the size too
      {30, -1, 30, 30},  // -1 empties the history
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("max {} clear {} size {}", c.max, c.clear, c.size));
    config.m_MaxLastSpawnedChunksCount = c.max;
    config.m_LastSpawnedChunksClearCount = c.clear;
    Preload(c.size);
    // Each case builds its own manager, which destroys the one from the case before.
    LevelManager& manager = Make();
    ASSERT_EQ(manager.LastSpawnedChunks().size(), static_cast<std::size_t>(c.size));

    GameplayLevelConfig level = manager.CreateLevelConfig();
    EXPECT_EQ(Names(level.LevelChunks), std::vector<std::string>{N(c.size)});
    std::vector<std::string> expected;
    // Runs up to and including c.size, because the newly picked chunk ends the list.
    for (int i = c.firstKept; i <= c.size; ++i) expected.push_back(N(i));
    EXPECT_EQ(Names(manager.LastSpawnedChunks()), expected);
    EXPECT_EQ(prefs.GetString(LevelManager::kLastSpawnedChunksKey), SavedNames(expected));
  }
}

// Loading keeps the saved names that the level data still holds, in level-data order: N07,
// LD_Removed, N02, N05 becomes N02, N05, N07. A new pick goes to the end and is saved there, but
// moves to its level-data place on the next load. After a restart the front of the history, where
// trimming starts, is therefore not always the oldest chunk.
TEST_F(History, IsReadBackInLevelDataOrderAndSavedInHistoryOrder) {
  // Saved out of order, with a name the level data no longer holds.
  prefs.SetString(LevelManager::kLastSpawnedChunksKey,
                  SavedNames({N(7), "LD_Removed", N(2), N(5)}));
  LevelManager& manager = Make();
  EXPECT_EQ(Names(manager.LastSpawnedChunks()), (std::vector<std::string>{N(2), N(5), N(7)}));

  random.ranges = {0};  // first candidate outside the history: N00
  manager.CreateLevelConfig();
  const std::vector<std::string> saved{N(2), N(5), N(7), N(0)};
  EXPECT_EQ(prefs.GetString(LevelManager::kLastSpawnedChunksKey), SavedNames(saved));

  // The next start reads what was written, in level-data order again.
  LevelManager& again = Make();
  EXPECT_EQ(Names(again.LastSpawnedChunks()), (std::vector<std::string>{N(0), N(2), N(5), N(7)}));
}

// Covers text that is not JSON as well as JSON of the wrong shape: an array at the top, a string
// in place of the list, and numbers in place of names. None of it may escape as an exception,
// since play has to continue with an empty history.
TEST_F(History, UnreadableTextStartsEmptyWithALoggedError) {
  const char* corrupt[] = {"{\"m_Names\": [\"N01\"", "N01,N02", "[\"N01\"]",
                           "{\"m_Names\": \"N01\"}", "{\"m_Names\": [1, 2]}", "\xff\xfe"};
  for (const char* text : corrupt) {
    SCOPED_TRACE(text);
    prefs.SetString(LevelManager::kLastSpawnedChunksKey, text);
    engine::log::Capture log;
    LevelManager& manager = Make();
    EXPECT_TRUE(manager.LastSpawnedChunks().empty());
    EXPECT_TRUE(log.Contains("LastSpawnedChunks is unreadable"));
    // Play goes on, and the next save replaces the bad text.
    EXPECT_EQ(manager.CreateLevelConfig().LevelChunks.size(), 1u);
    EXPECT_EQ(prefs.GetString(LevelManager::kLastSpawnedChunksKey), SavedNames({N(0)}));
  }
  // Blank text, a missing list and an empty list all mean that there is no history yet, so they
  // must not be logged as errors.
  const char* quietlyEmpty[] = {"", "   ", "{}", "{\"m_Names\": []}"};
  for (const char* text : quietlyEmpty) {
    SCOPED_TRACE(text);
    prefs.SetString(LevelManager::kLastSpawnedChunksKey, text);
    engine::log::Capture log;
    EXPECT_TRUE(Make().LastSpawnedChunks().empty());
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  }
}

// The progression source has a single chunk named after it, as the other sources do, so the chunk
// name tells which source won.
struct Priority : test_support::SelectionFixture, ::testing::Test {
  Priority() { SetDatas({Sequence(1, Mode::Linear, {Links({"Progression"})})}); }
};

// The order is debug, attack, bonus, exotic, progression. An attack counts only while the feature
// is enabled and the type is DirectAttack or Revenge; a RandomBattle falls through to the sources
// below, here to the bonus level.
TEST_F(Priority, FirstMatchWinsAndOnlyProgressionTouchesTheHistory) {
  struct Case {
    bool debug;
    bool pvpEnabled;
    std::optional<TruePvpAttackType> attack;
    bool bonus;
    bool exotic;
    const char* chunk;
    bool isBonus;
  };
  const auto direct = TruePvpAttackType::DirectAttack;
  const Case cases[] = {
      {true, true, direct, true, true, "Debug", false},
      {false, true, direct, true, true, "Attack", false},
      {false, true, TruePvpAttackType::Revenge, false, false, "Attack", false},
      {false, true, TruePvpAttackType::RandomBattle, true, true, "Bonus", true},
      {false, false, direct, true, true, "Bonus", true},
      {false, true, std::nullopt, true, true, "Bonus", true},
      {false, false, std::nullopt, false, true, "Exotic", false},
      {false, false, std::nullopt, false, false, "Progression", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.chunk);
    config.m_UseDebugChunks = c.debug;
    config.m_DebugChunkLinks = Links({"Debug"});
    pvp.enabled = c.pvpEnabled;
    // The fakes are shared by all cases of this test, so the attack of the previous case has to be
    // cleared.
    pvp.attack.reset();
    if (c.attack) pvp.attack = TruePvpGameplayAttackData{*c.attack};
    bonus.flag = c.bonus;
    exotic = std::make_unique<ExoticLevelManager>(progression, 3, Links({"Exotic"}), c.exotic);
    // Removes the history key, so that the HasKey check below speaks for this case alone.
    prefs.DeleteAll();

    GameplayLevelConfig level = Make().CreateLevelConfig();
    EXPECT_EQ(Names(level.LevelChunks), std::vector<std::string>{c.chunk});
    EXPECT_EQ(level.IsBonusLevel, c.isBonus);
    EXPECT_EQ(prefs.HasKey(LevelManager::kLastSpawnedChunksKey),
              std::string(c.chunk) == "Progression");
  }
}

// Picked chunks beat even the debug chunks, keep the order they were given in, and are used up by
// one level. The bonus flag is set, yet the picked level is not marked as a bonus level.
TEST_F(Priority, ChunksPickedForTheNextLevelWinOnceAndLeaveTheHistoryAlone) {
  config.m_UseDebugChunks = true;
  config.m_DebugChunkLinks = Links({"Debug"});
  bonus.flag = true;
  LevelManager& manager = Make();
  manager.PlayChunksNext(Links({"Picked_B", "Picked_A"}));
  GameplayLevelConfig picked = manager.CreateLevelConfig();
  EXPECT_EQ(Names(picked.LevelChunks), (std::vector<std::string>{"Picked_B", "Picked_A"}));
  EXPECT_FALSE(picked.IsBonusLevel);
  EXPECT_TRUE(manager.ChunksPickedForNext().empty());
  EXPECT_EQ(Names(manager.CreateLevelConfig().LevelChunks), std::vector<std::string>{"Debug"})
      << "the level after it is chosen as usual";
  // With the other sources off, the level after the picked one comes from progression. The key is
  // checked before that level is created, because creating it would save a history.
  config.m_UseDebugChunks = false;
  bonus.flag = false;
  manager.PlayChunksNext(Links({"Picked_A"}));
  EXPECT_EQ(Names(manager.CreateLevelConfig().LevelChunks), std::vector<std::string>{"Picked_A"});
  EXPECT_FALSE(prefs.HasKey(LevelManager::kLastSpawnedChunksKey));
  EXPECT_EQ(Names(manager.CreateLevelConfig().LevelChunks), std::vector<std::string>{"Progression"});
}

// Without level data the progression source gives an empty chunk list and a log entry, and the
// sequence mode falls back to Random. Callers must therefore be ready for a level with no chunks.
TEST_F(Priority, BrokenDefaultLevelDataGivesNoLevelAndNoCrash) {
  config.m_LevelDatas.reset();  // the default level data was refused at load
  engine::log::Capture log;
  LevelManager& manager = Make();
  EXPECT_TRUE(manager.CreateLevelConfig().LevelChunks.empty());
  EXPECT_TRUE(log.Contains("no usable level data"));
  EXPECT_EQ(manager.GetSequenceMode(), Mode::Random);
  // Other level kinds do not need the level data.
  bonus.flag = true;
  EXPECT_EQ(Names(manager.CreateLevelConfig().LevelChunks), std::vector<std::string>{"Bonus"});
}

// The progression index is read on each call. The first sequence covers two levels, so index 1 is
// still Linear and index 2 is the first level of the Random one.
TEST_F(Priority, SequenceModeAndSetLevelDatasFollowTheProgressionIndex) {
  LevelManager& manager = Make();
  LevelDatas other;
  other.m_Sequences = {Sequence(2, Mode::Linear, {Links({"A"})}),
                       Sequence(1, Mode::Random, {Links({"B"})})};
  // Replaces the data the manager was built with, so the "Progression" chunk can no longer be
  // chosen.
  manager.SetLevelDatas(other);
  progression.progressionIndex = 1;
  EXPECT_EQ(manager.GetSequenceMode(), Mode::Linear);
  progression.progressionIndex = 2;
  EXPECT_EQ(manager.GetSequenceMode(), Mode::Random);
  EXPECT_EQ(Names(manager.CreateLevelConfig().LevelChunks), std::vector<std::string>{"B"});
}

TEST(LevelManagerInstaller, BindsOneManagerUnderItsInterfaceAndItself) {
  ::test_support::FakeProgression progression;
  test_support::FakeBonus bonus;
  engine::prefs::MemoryPlayerPrefs prefs;
  ::test_support::ScriptedRandom random;
  LevelManagerConfig config;
  LevelDatas datas;
  datas.m_Sequences = {Sequence(1, Mode::Linear, {Links({"A"})})};
  config.m_LevelDatas = datas;

  // Declared after the fakes and the prefs, so the container is destroyed before them.
  engine::di::Container c;
  c.BindInstance<game::IProgressionManager>(progression);
  c.BindInstance<IBonusLevelManager>(bonus);
  c.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
  c.BindInstance<foundation::IRandomSource>(random);
  c.Install<LevelManagerInstaller>(config);
  c.Initialize();
  // Equal addresses prove that both bindings share one object; with two, level data set through
  // one would not reach the other.
  EXPECT_EQ(&c.Resolve<ILevelManager>(), &c.Resolve<LevelManager>());
  EXPECT_EQ(Names(c.Resolve<ILevelManager>().CreateLevelConfig().LevelChunks),
            std::vector<std::string>{"A"});
}

}  // namespace
}  // namespace level
