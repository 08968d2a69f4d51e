// The opponents as a generated level has them: the level's parties wake the current chunk's
// bases when its play starts, and its chunk is called back once they are all down.
#include <gtest/gtest.h>

#include "battle/opponents/opponent.h"
#include "battle/opponents/opponent_controller.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/states/scene_chunk_participants.h"
#include "tests/battle/opponents/opponents_fixture.h"
#include "tests/level/generation/generation_fixture.h"

namespace battle {
namespace {

class ChunkWiringTest : public level::test_support::GenerationFixture {
 protected:
  // Registers one chunk asset with two bases, at x = -2 and x = 2, and a controller for team 1
  // beside them. A level that names it twice gets two chunks with separate bases.
  ChunkWiringTest() {
    BindBattleScene();
    nlohmann::json chunk =
        level::test_support::TestChunk(nlohmann::json::array(), {{{-2, 8, 0}}, {{2, 8, 0}}});
    chunk["children"].push_back(
        {{"name", "Controller"},
         {"components",
          {{{"type", "OpponentController"}, {"m_Team", 1}, {"m_SpawnInterval", 1.5}}}}});
    assets["Fight"] = chunk;
  }

  std::vector<Opponent*> OpponentsOf(int chunkIndex, level::LevelGenerator& generator) {
    std::vector<Opponent*> out;
    for (IOpponent* o :
         generator.LevelChunks()[static_cast<std::size_t>(chunkIndex)]->LDChunk()->Opponents) {
      // An opponent of another type becomes null here and stays in the list, which is why the
      // checks below test the pointer before using it.
      out.push_back(dynamic_cast<Opponent*>(o));
    }
    return out;
  }
};

TEST_F(ChunkWiringTest, PlayWakesTheCurrentChunksBasesAndTheirFallWinsIt) {
  engine::log::Capture log;
  level::LevelGenerator& generator = MakeGenerator();
  generator.GenerateLevel({{"Fight"}, {"Fight"}}, false);
  // Stops the test on a wrong count, since both chunks are indexed below.
  ASSERT_EQ(generator.ChunkCount(), 2);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u)
      << (log.Texts().empty() ? "" : log.Texts()[0]);

  test_support::RecordingCrowd crowd;
  for (OpponentController* c : loop.Scenes().FindObjectsOfType<OpponentController>()) {
    // Each controller gets its own tuning, because the collection is moved into it. Tuning and
    // crowd are set before the opponents are initialised.
    OpponentDataCollection tuning;
    tuning.m_Entries.push_back({EOpponentDataType::EASY, test_support::PlainData()});
    c->SetDataCollection(std::move(tuning));
    c->SetCrowdController(&crowd);
  }
  level::SceneChunkParticipants participants(&loop.Scenes(), nullptr);
  participants.InitializeOpponents();
  int won = 0;
  participants.ActivateOpponents(
      {1.0f, 1.0f, 0.0f}, [&] { ++won; }, false);

  const std::vector<Opponent*> current = OpponentsOf(0, generator);
  const std::vector<Opponent*> next = OpponentsOf(1, generator);
  ASSERT_EQ(current.size(), 2u);
  for (Opponent* o : current) EXPECT_TRUE(o && o->IsActive());
  // Bases of the second chunk have to stay asleep although their controller was set up in the same
  // way.
  for (Opponent* o : next) EXPECT_TRUE(o && !o->IsActive());
  EXPECT_TRUE(participants.AnyOpponentActive());

  int deaths = 0;
  for (Opponent* o : current) o->OnDead.Add([&](IOpponent&) { ++deaths; });
  current[0]->TakeDamageFromGameController(100'000);
  EXPECT_EQ(deaths, 1);
  // One base is still standing, so its neighbour's fall alone must not win the chunk. The win
  // comes once, with the second fall, even though the next chunk's bases are untouched.
  EXPECT_EQ(won, 0);
  current[1]->TakeDamageFromGameController(100'000);
  EXPECT_EQ(deaths, 2);
  EXPECT_EQ(won, 1);
  EXPECT_FALSE(participants.AnyOpponentActive());
  // The crowd goes before the scene does.
  for (OpponentController* c : loop.Scenes().FindObjectsOfType<OpponentController>()) {
    // The crowd is local to this test while the controllers live on in the fixture's scene, so
    // their pointers are cleared before it is destroyed.
    c->SetCrowdController(nullptr);
  }
}

}  // namespace
}  // namespace battle
