/*
 * Tests the level data model without a level manager: how a sequence picks chunks, how a
 * progression index is mapped to a sequence, and which JSON is refused. Sequences are built in
 * memory with the fixture's helpers and compared by chunk name. Random picks are made repeatable
 * by scripting the indices that are drawn. The loading tests pass their own check for existing
 * chunks, so no asset files are needed.
 */
#include <string>
#include <vector>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "level/level_datas.h"
#include "selection_fixture.h"

namespace level {
namespace {

using test_support::Links;
using test_support::Names;
using test_support::Sequence;
using Mode = ProgressionSequenceMode;

// The running index is level * category count + category, wrapped by each category's own size.
// Level 1 starts at 3: 3 % 4 = 3, 4 % 5 = 4 and 5 % 2 = 1, which gives a3, b4, c1.
TEST(ProgressionSequence, LinearWalksEachCategoryInStepsOfTheCategoryCount) {
  // Three categories of sizes 4, 5 and 2.
  const ProgressionSequence s =
      Sequence(10, Mode::Linear,
               {Links({"a0", "a1", "a2", "a3"}), Links({"b0", "b1", "b2", "b3", "b4"}),
                Links({"c0", "c1"})});
  struct Case {
    int level;
    std::vector<std::string> chunks;
  };
  const Case cases[] = {
      {0, {"a0", "b1", "c0"}},  // indices 0, 1, 2
      {1, {"a3", "b4", "c1"}},  // indices 3, 4, 5
      {2, {"a2", "b2", "c0"}},  // indices 6, 7, 8
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Names(s.GetLinearChunks(c.level)), c.chunks) << "level " << c.level;
  }
}

// Avoiding repeats is a preference, not a guarantee: each category must yield one chunk, so one
// with no candidates left falls back to its full list. The scripted ranges are indices into the
// candidates that remain, one per category.
TEST(ProgressionSequence, RandomAvoidsTheHistoryAndThisLevelUntilACategoryRunsOut) {
  const ProgressionSequence s =
      Sequence(1, Mode::Random, {Links({"A", "B", "C"}), Links({"A", "B"}), Links({"A", "B"})});
  ::test_support::ScriptedRandom random;
  const std::vector<ChunkLink> history = Links({"B"});
  // Category 0: candidates A, C (B is history), index 1 -> C. Category 1: A only. Category 2:
  // A and B are both out, so all of its links come back and index 1 -> B.
  random.ranges = {1, 0, 1};
  EXPECT_EQ(Names(s.GetRandomChunks(&history, random)), (std::vector<std::string>{"C", "A", "B"}));

  // A category whose every link is in the history still yields one.
  const std::vector<ChunkLink> everything = Links({"A", "B", "C"});
  random.ranges = {2};
  EXPECT_EQ(Names(Sequence(1, Mode::Random, {Links({"A", "B", "C"})})
                      .GetRandomChunks(&everything, random)),
            std::vector<std::string>{"C"});
}

// Sequence 0 covers progression 0 and 1, sequence 1 covers 2 to 4. Past the end the last sequence
// stays in use and its index keeps growing without wrapping: 100 - 2 = 98, so callers may get an
// index beyond m_NumLevels.
TEST(LevelDatas, FindSequenceKeepsUsingTheLastSequence) {
  LevelDatas datas;
  datas.m_Sequences = {Sequence(2, Mode::Linear, {Links({"A"})}),
                       Sequence(3, Mode::Random, {Links({"B"})})};
  struct Case {
    int progressionIndex, sequence, indexInSequence;
  };
  const Case cases[] = {{0, 0, 0}, {1, 0, 1}, {2, 1, 0}, {4, 1, 2}, {5, 1, 3}, {100, 1, 98}};
  for (const Case& c : cases) {
    // Starts at a value no case expects, so an output that is never written shows up as a failure.
    int index = -1;
    const ProgressionSequence* found = datas.FindSequence(c.progressionIndex, index);
    // The addresses are compared because the result points into m_Sequences; it is valid only
    // while that vector is left unchanged.
    EXPECT_EQ(found, &datas.m_Sequences[static_cast<std::size_t>(c.sequence)])
        << c.progressionIndex;
    EXPECT_EQ(index, c.indexInSequence) << c.progressionIndex;
  }
}

// Duplicates are dropped within a sequence and across sequences: A is repeated in the second
// category and B in the second sequence, and both keep their first place.
TEST(LevelDatas, AllChunksAreDistinctInOrderOfFirstAppearance) {
  LevelDatas datas;
  datas.m_Sequences = {Sequence(1, Mode::Linear, {Links({"B", "A"}), Links({"A", "C"})}),
                       Sequence(1, Mode::Random, {Links({"D", "B"})})};
  EXPECT_EQ(Names(datas.GetAllChunks()), (std::vector<std::string>{"B", "A", "C", "D"}));
}

TEST(LevelDatas, BrokenDataIsRefusedAtLoadNamingTheAsset) {
  // Plays the chunk asset lookup: any name with the LD_ prefix exists, so "Gone" is a dead link.
  auto exists = [](const std::string& name) { return name.starts_with("LD_"); };
  // A valid start of a sequence, so that in the cases using it the categories are the only reason
  // for refusal.
  const std::string seq = R"("m_NumLevels": 2, "m_Mode": "Random")";
  struct Case {
    std::string json;
    const char* why;
  };
  const Case cases[] = {
      {"[]", "not a JSON object"},
      {"{}", "no sequence"},
      {R"({"m_Sequences": []})", "no sequence"},
      {R"({"m_Sequences": [{"m_NumLevels": 2, "m_Categories": []}]})", "no categories"},
      {"{\"m_Sequences\": [{" + seq + R"(, "m_Categories": [{}]}]})", "category 0 has no chunk links"},
      {"{\"m_Sequences\": [{" + seq + R"(, "m_Categories": [null]}]})", "category 0 is empty"},
      {"{\"m_Sequences\": [{" + seq + R"(, "m_Categories": [{"m_ChunkLinks": []}]}]})",
       "category 0 has no chunk links"},
      {"{\"m_Sequences\": [{" + seq + R"(, "m_Categories": [{"m_ChunkLinks": ["LD_A", "Gone"]}]}]})",
       "links chunk 'Gone', which is no chunk asset"},
      {"{\"m_Sequences\": [{" + seq + R"(, "m_Categories": [{"m_ChunkLinks": [""]}]}]})",
       "not a name"},
      {R"({"m_Sequences": [{"m_NumLevels": 0, "m_Categories": [{"m_ChunkLinks": ["LD_A"]}]}]})",
       "covers no level"},
      {R"({"m_Sequences": [{"m_NumLevels": 2, "m_Mode": 7, "m_Categories": [{"m_ChunkLinks": ["LD_A"]}]}]})",
       "unknown mode"},
      {R"({"m_Sequences": [{"m_NumLevels": 2, "m_Mode": "Shuffle", "m_Categories": [{"m_ChunkLinks": ["LD_A"]}]}]})",
       "unknown mode"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.json);
    // Made anew for each case, so the reason must come from this load and not from an earlier one.
    engine::log::Capture log;
    EXPECT_FALSE(LevelDatas::FromJson(nlohmann::json::parse(c.json), "LevelDatas_Test", exists));
    EXPECT_TRUE(log.Contains(std::string("Level data 'LevelDatas_Test' is refused: ")));
    EXPECT_TRUE(log.Contains(c.why));
  }

  // The mode may be given as a name or as a number, and 0 reads as Random; the asset name passed
  // in becomes m_Name.
  std::optional<LevelDatas> good = LevelDatas::FromJson(
      nlohmann::json::parse(R"({"m_Sequences": [{"m_NumLevels": 3, "m_Mode": "LinearNoSkip",
          "m_Categories": [{"m_ChunkLinks": ["LD_A", "LD_B"]}]}, {"m_NumLevels": 1, "m_Mode": 0,
          "m_Categories": [{"m_ChunkLinks": ["LD_C"]}]}]})"),
      "LevelDatas_Test", exists);
  // The lines below dereference the optional, so the test has to stop here if loading failed.
  ASSERT_TRUE(good);
  EXPECT_EQ(good->m_Name, "LevelDatas_Test");
  EXPECT_EQ(good->m_Sequences[0].m_Mode, Mode::LinearNoSkip);
  EXPECT_EQ(good->m_Sequences[1].m_Mode, Mode::Random);
  EXPECT_EQ(Names(good->GetAllChunks()), (std::vector<std::string>{"LD_A", "LD_B", "LD_C"}));
}

// The cast gets a mode past the check that FromJson makes, so choosing chunks must notice it by
// itself: it logs the error and also throws.
TEST(LevelDatas, AnUnknownModeInMemoryFailsOutOfRange) {
  LevelDatas datas;
  datas.m_Sequences = {Sequence(1, static_cast<Mode>(9), {Links({"A"})})};
  ::test_support::ScriptedRandom random;
  engine::log::Capture log;
  EXPECT_THROW(datas.GetLevelChunks(0, nullptr, random), std::out_of_range);
  EXPECT_TRUE(log.Contains("Unknown progression sequence mode"));
}

}  // namespace
}  // namespace level
