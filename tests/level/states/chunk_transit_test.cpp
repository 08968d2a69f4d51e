// A level of several chunks with the game scene's own player side: the transporter the scene
// builds carries the carrier along the level path, each chunk is won and paid once, and each
// chunk's tags choose the unit speed its units move by.

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "foundation/settings/general_settings.h"
#include "level/cannon/cannon_scene.h"
#include "level/cannon/character.h"
#include "tests/level/states/states_fixture.h"

namespace level {
namespace {

using test_support::StatesFixture;
using S = game::GameSubPhase;

// Plays levels of two and three chunks from entry to the last win, once with the carrier on its
// transporter and once with no player side, and checks sub-phases, rewards and log lines. The
// fixture registers three chunk assets with different gains, so the sum earned shows which chunks
// paid. A test enters the state, defeats the opponents through the participants, then runs the
// loop until the transit is over before it wins again. Wins are counted from captured log lines,
// so the wording of those lines is part of the check.
nlohmann::json ChunkWithGain(nlohmann::json tags, int gain) {
  nlohmann::json chunk = test_support::TestChunk(std::move(tags));
  chunk["components"][0]["m_AdditionalGain"] = gain;
  return chunk;
}

class ChunkTransitTest : public StatesFixture {
 protected:
  ChunkTransitTest() {
    assets["Gain"] = ChunkWithGain(nlohmann::json::array(), 10);
    assets["AI"] = ChunkWithGain({"AI_CHUNK"}, 20);
    assets["Multi"] = ChunkWithGain({"MULTI_FACTION_CHUNK"}, 30);
    // An untagged chunk is expected to use this configuration, which is why the three-chunk test's
    // list of speeds starts with "General".
    generalSettings.CurrentUnitSpeedConfiguration = "General";
    container.BindInstance<foundation::GeneralSettings>(generalSettings);
  }

  // The player's side subscribes to the fixture's dispatcher, which goes before the scene.
  ~ChunkTransitTest() override {
    // A derived destructor's body runs before the base fixture's members are destroyed, so the
    // dispatcher still exists while the roots go.
    for (engine::GameObject* root : loop.Scenes().GetActiveScene().GetRootGameObjects()) {
      loop.Scenes().DestroyImmediate(root);
    }
  }

  int CountLines(const std::string& prefix) const {
    int n = 0;
    // Searching backwards from position 0 can match only at the start of the text, so this is a
    // prefix test that adds 1 or 0. "Chunk 1 won" would therefore also count a line reading "Chunk
    // 1 won (last chunk)".
    for (const engine::log::Line& line : captured.Lines()) n += line.text.rfind(prefix, 0) == 0;
    return n;
  }

  static float Distance(const engine::Transform& a, const engine::Transform& b) {
    return engine::Vector3::Distance(a.Position(), b.Position());
  }

  LevelGenerator& Generator() { return *loop.Scenes().FindObjectOfType<LevelGenerator>(); }

  foundation::GeneralSettings generalSettings;
  engine::log::Capture captured;
};

TEST_F(ChunkTransitTest, ThreeChunksAreCarriedAlongThePathEachWonAndPaidOnce) {
  LevelGenerator& generator = MakeLevel({"Gain", "AI", "Multi"});
  const CannonSceneObjects side =
      BuildCannonScene(loop.Scenes().GetActiveScene(), container, &generator);
  ASSERT_NE(side.transporter, nullptr);
  ASSERT_NE(side.player, nullptr);
  EXPECT_EQ(generator.GetPlayerTransporter(), side.transporter);
  EXPECT_EQ(side.player->GetTransform().Parent(), &side.transporter->GetTransform())
      << "the carrier rides the transporter";

  GameplayState& gameplay = MakeGameplayState();
  gameplay.OnEnter();
  const std::vector<engine::Transform*> path = generator.Path();
  ASSERT_EQ(path.size(), 6u) << "a player position and a step-base centre per chunk";
  const engine::Transform& carried = side.transporter->GetTransform();
  EXPECT_LT(Distance(carried, *path[0]), 1e-3f) << "play starts at the first chunk's player";

  // Winning chunk 0 brings the round to 1, and so on up to 3; the last chunk has no transit after
  // it, so the loop leaves before the travel checks.
  for (int chunk = 0; chunk < 3; ++chunk) {
    participants.TouchAndDefeatAll();
    // The won chunk's opponents report again while the cannon travels: nothing more is won.
    participants.TouchAndDefeatAll();
    EXPECT_EQ(generator.Round(), chunk + 1);
    if (chunk == 2) break;
    EXPECT_EQ(subPhases.back(), S::ROUND_TRANSITION);
    // One second falls inside the journey and the eight after it outlast it, so both sides of the
    // arrival are seen.
    RunSeconds(1.0f);
    EXPECT_EQ(subPhases.back(), S::ROUND_TRANSITION) << "still travelling to chunk " << chunk + 2;
    RunSeconds(8.0f);
    EXPECT_EQ(subPhases.back(), S::ROUND_PLAY);
    EXPECT_EQ(generator.CurrentChunkID(), chunk + 1);
    // The path holds two points per chunk, the player position first: after chunk 0 the index is 2
    // * (0 + 1) = 2, while 1, 3 and 5 are step-base centres.
    EXPECT_LT(Distance(carried, *path[static_cast<std::size_t>(2 * (chunk + 1))]), 1e-3f)
        << "the carrier stands at chunk " << chunk + 2 << "'s player position";
  }

  EXPECT_EQ(CountLines("Chunk 1 won"), 1);
  EXPECT_EQ(CountLines("Chunk 2 won"), 1);
  EXPECT_EQ(CountLines("Chunk 3 won (last chunk)"), 1);
  EXPECT_EQ(CountLines("ChunkTransitState"), 0) << "no transit fell back";
  // The gains sum to 60; a second payment for the AI chunk, for instance, would give 80.
  EXPECT_EQ(rewards.earned, 10 + 20 + 30) << "each chunk's gain once";
  EXPECT_EQ(participants.speedConfigs,
            (std::vector<std::string>{"General", "AI_Specific", "MultiFaction_Specific"}));
  EXPECT_EQ(phases.back(), game::GamePhase::SUCCESS) << "a multi-faction last chunk wins at once";
  gameplay.OnExit();
}

TEST_F(ChunkTransitTest, WithoutATransporterTheNextChunkStartsOnceTheWonOneHasSunk) {
  GameplayState& gameplay = MakeState({"Gain", "Gain"});
  // The players are taken away after the level is made but before it is entered, so the first
  // transit already runs without a transporter.
  Generator().SetPlayers(nullptr, nullptr);
  gameplay.OnEnter();
  participants.TouchAndDefeatAll();
  participants.TouchAndDefeatAll();
  EXPECT_EQ(Generator().Round(), 1);
  // Half the hide duration is too short for the chunk to sink; the full one added below makes one
  // and a half, which is enough.
  RunSeconds(settings.m_HideDuration * 0.5f);
  EXPECT_EQ(subPhases.back(), S::ROUND_TRANSITION) << "the won chunk is still sinking";
  EXPECT_EQ(Generator().CurrentChunkID(), 0);
  RunSeconds(settings.m_HideDuration);
  EXPECT_EQ(subPhases.back(), S::ROUND_PLAY);
  EXPECT_EQ(Generator().CurrentChunkID(), 1);
  EXPECT_EQ(CountLines("Chunk 1 won"), 1);
  participants.TouchAndDefeatAll();
  EXPECT_EQ(CountLines("Chunk 2 won (last chunk)"), 1);
  EXPECT_EQ(rewards.earned, 20);
  gameplay.OnExit();
}

}  // namespace
}  // namespace level
