// Laying chunks end to end: the path, the turns, the rival base of a normal level's last chunk,
// the game mode by tags, sinking a won chunk, and tearing the level down.
#include <gtest/gtest.h>

#include "engine/scene/transform.h"
#include "home/i_diorama_obstacle.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/platform.h"
#include "tests/level/generation/generation_fixture.h"

namespace level {
namespace {

using engine::Vector3;
using test_support::GenerationFixture;
using test_support::TestChunk;

// Checks generated levels by world positions worked out by hand from the fixture's small platform,
// whose lane is 10 long with the player at 1. A test first puts templates into the asset map and
// adjusts settings or progression, then calls MakeGenerator, which hands the settings over, and
// GenerateLevel, which reads the templates. It then compares path points, step bases, opponents
// and flags. The sink and reset tests also run frames, since hiding a chunk takes time.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
  EXPECT_NEAR(actual.x, expected.x, 1e-4f) << what;
  EXPECT_NEAR(actual.y, expected.y, 1e-4f) << what;
  EXPECT_NEAR(actual.z, expected.z, 1e-4f) << what;
}

// Copies the world positions in path order. A chunk adds its player position, then its step base,
// so chunk i of a level without a start chunk is at 2i and 2i + 1.
std::vector<Vector3> PathPoints(const LevelGenerator& generator) {
  std::vector<Vector3> points;
  for (engine::Transform* t : generator.Path()) points.push_back(t->Position());
  return points;
}

class LevelGeneratorTest : public GenerationFixture {};

// Chunk 0 at the origin facing +z; its step base 2 past the lane's end (z 12). Chunk 1 starts 2
// past that step base, turned 90 degrees (the middle of [80, 100]) so it runs along +x: start
// (2, 12), lengthened by 6 as the level's last normal chunk, so its end is at x 18 and its step
// base at x 20.
TEST_F(LevelGeneratorTest, TwoChunksLieEndToEndWithTheTurnAndTheRivalBaseOnTheLast) {
  LevelGenerator& generator = MakeGenerator();
  generator.GenerateLevel({{"Plain"}, {"Plain"}}, false);

  ASSERT_EQ(generator.ChunkCount(), 2);
  const std::vector<Vector3> path = PathPoints(generator);
  // Asserted, not expected, because the lines below index the path.
  ASSERT_EQ(path.size(), 4u);
  ExpectNear(path[0], {0, 0, 1}, "chunk 0 player position");
  ExpectNear(path[1], {0, 0, 12}, "chunk 0 step base");
  ExpectNear(path[2], {3, 0, 12}, "chunk 1 player position, 1 along the turned lane");
  ExpectNear(path[3], {20, 0, 12}, "chunk 1 step base after the extension");

  LevelChunk& first = *generator.LevelChunks()[0];
  LevelChunk& last = *generator.LevelChunks()[1];
  // The ground's z scale is the lane length: 10 as authored, 10 + 6 = 16 on the extended last
  // chunk. Its x scale is the platform's width, 4.
  EXPECT_NEAR(first.GetPlatform()->m_Ground->GetTransform().LocalScale().z, 10.0f, 1e-4f);
  EXPECT_NEAR(last.GetPlatform()->m_Ground->GetTransform().LocalScale().z, 16.0f, 1e-4f)
      << "the lane's ground stretched over the extension";
  EXPECT_NEAR(last.GetPlatform()->m_Ground->GetTransform().LocalScale().x, 4.0f, 1e-4f);
  EXPECT_EQ(last.GetPlatform()->m_3dDefenseLine->GetTransform().LocalScale(), Vector3::One())
      << "the defence line is taken out from under the stretched ground";

  // The content sits at the lane's start, not at the player position 1 further on.
  ExpectNear(last.LDChunk()->GetTransform().Position(), {2, 0, 12}, "content on its platform");
  ExpectNear(last.LDChunk()->GetTransform().Forward(), {1, 0, 0}, "content turned as it");

  EXPECT_EQ(first.GetStepBase()->m_DioramaStepBaseHelper->m_DioramaObstacle, nullptr);
  ASSERT_NE(last.GetStepBase()->m_DioramaStepBaseHelper->m_DioramaObstacle, nullptr);
  EXPECT_FALSE(last.GetStepBase()->m_Ground->ActiveSelf()) << "the rival base replaces the ground";
  // With a rival base the step base looks through that base's camera; without one it keeps its
  // own.
  EXPECT_EQ(last.GetStepBase()->m_TargetCamera,
            last.GetStepBase()->m_DioramaStepBaseHelper->DioramaCamera());
  EXPECT_EQ(first.GetStepBase()->m_TargetCamera, first.GetStepBase()->m_StepCamera);

  EXPECT_TRUE(generator.IsInitialChunk());
  EXPECT_FALSE(generator.IsLastChunk());
  // Moves the current index by hand, so nothing sinks here.
  generator.SetCurrentChunkID(1);
  EXPECT_TRUE(generator.IsEndLevelSequenceChunk());
  generator.SetCurrentChunkID(2);
  EXPECT_EQ(generator.CurrentChunk(), nullptr) << "an index past the end has no chunk";
}

TEST_F(LevelGeneratorTest, StartChunkComesFirstOnThePathAndLeavesTheModeAlone) {
  // Tagged as a bonus chunk on purpose: the level must still come out as Normal, which shows that
  // the start chunk's tags are not consulted.
  assets["Start"] = TestChunk({"BONUS_CHUNK"});
  settings.m_StartChunkLDLink = ChunkLink{"Start"};
  // Differs from the ordinary offset of 2, so the path shows which of the two was used: 10 + 5 =
  // 15.
  settings.m_StartChunkStepBaseOffset = 5.0f;
  LevelGenerator& generator = MakeGenerator();
  generator.GenerateLevel({{"Plain"}}, false);

  ASSERT_NE(generator.StartChunk(), nullptr);
  const std::vector<Vector3> path = PathPoints(generator);
  ASSERT_EQ(path.size(), 4u);
  ExpectNear(path[1], {0, 0, 15}, "start chunk's step base 5 past its lane");
  // 15 + 2 = 17 is where the chunk starts, and the player stands 1 further on. The random source
  // would have given a 90 degree turn, so x = 0 shows that none was made.
  ExpectNear(path[2], {0, 0, 18}, "first chunk 2 past it, kept straight");
  EXPECT_EQ(generator.LevelGameMode(), game::GameMode::Normal);
  // The start chunk is on the path but is not counted.
  EXPECT_EQ(generator.ChunkCount(), 1);
}

// A one-chunk normal level: the only chunk is the last one, so it gets the extension, the rival
// base and its far opponents (local z 34 or more) moved 3 along their own forward axis.
TEST_F(LevelGeneratorTest, FarOpponentsOfTheRivalBaseChunkMoveAlongTheirForward) {
  // Replaces the fixture's plain chunk. Entries are x, z and yaw, with 33.9 and 34 on either side
  // of the limit.
  assets["Plain"] = TestChunk(nlohmann::json::array(),
                              {{0, 33.9f, 0}, {1, 34, 0}, {2, 40, 90}, {3, 10, 0}});
  LevelGenerator& generator = MakeGenerator();
  generator.GenerateLevel({{"Plain"}}, false);

  ASSERT_EQ(generator.ChunkCount(), 1);
  EXPECT_TRUE(generator.IsLastChunk());
  EXPECT_TRUE(generator.IsEndLevelSequenceChunk());
  const auto& opponents = generator.LevelChunks()[0]->LDChunk()->Opponents;
  ASSERT_EQ(opponents.size(), 4u);
  ExpectNear(opponents[0]->GetTransform().Position(), {0, 0, 33.9f}, "33.9 stays");
  ExpectNear(opponents[1]->GetTransform().Position(), {1, 0, 37}, "34 moves by 3");
  // A yaw of 90 degrees faces +x, so the 3 goes onto x: (2, 40) becomes (5, 40).
  ExpectNear(opponents[2]->GetTransform().Position(), {5, 0, 40}, "along its own forward");
  ExpectNear(opponents[3]->GetTransform().Position(), {3, 0, 10}, "near ones stay");
  // Lane 10, extension 6 and offset 2 make 18.
  ExpectNear(PathPoints(generator)[1], {0, 0, 18}, "step base past the extended lane");
}

// rivalBase stands for three effects that must come together: the base itself, the longer lane and
// the moved opponents. endSequence is separate, because a last chunk can end the level without a
// rival base.
struct LastChunkCase {
  const char* name;
  nlohmann::json tags;
  bool ftue;
  bool bonusLevel;
  bool rivalBase;
  bool endSequence;
};

// The attackable base template must carry exactly one base: none is a logged error and no base;
// two would disagree about the shield, so the first answers and the second is logged.
TEST_F(LevelGeneratorTest, TheRivalBaseTemplateCarriesOneBase) {
  // A null components text means that the template does not exist at all. The error count is
  // exact, so an extra message fails the case too.
  struct Case {
    const char* name;
    const char* components;
    bool base;
    const char* error;  // nullptr: none
    std::size_t errors;
  };
  const Case cases[] = {
      {"one base", R"([{"type": "DioramaObstacle"}])", true, nullptr, 0},
      {"no base", R"([{"type": "VirtualCamera"}])", false, "has no DioramaObstacle", 1},
      {"two bases", R"([{"type": "DioramaObstacle"}, {"type": "DioramaObstacle"}])", true,
       "has 2 rival bases", 1},
      // The test's asset source reports the missing asset too.
      {"missing template", nullptr, false, "is not available", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Takes away the previous case's template, or the fixture's on the first pass, so the missing
    // case really finds nothing.
    assets.erase("Rival");
    if (c.components) {
      assets["Rival"] = {{"name", "Rival"}, {"components", nlohmann::json::parse(c.components)}};
    }
    engine::GameObject& go = loop.Scenes().CreateGameObject(c.name);
    auto& helper = go.AddComponent<DioramaStepBaseHelper>();
    // The helper is used without a generator, so the test does the setup itself: Load gives it the
    // template name and Inject the container's services, both before it instantiates.
    helper.Load({{"m_AttackableDioramaTemplate", "Rival"}});
    helper.Inject(container);
    // Opened after the setup, so only errors from instantiating are counted.
    engine::log::Capture log;
    helper.InstantiateDioramaObstacle();
    EXPECT_EQ(helper.m_DioramaObstacle != nullptr, c.base);
    EXPECT_EQ(log.Count(engine::log::Level::Error), c.errors);
    if (c.error) {
      EXPECT_TRUE(log.Contains(c.error));
    }
    if (c.base) {
      // The first base of the template answers.
      EXPECT_EQ(helper.m_DioramaObstacle,
                go.GetComponentInChildren<home::IDioramaObstacle>(true));
    }
    LevelTemplates& templates = container.Resolve<LevelTemplates>();
    // Drops the loaded template so that the next case reads its own asset under the same name.
    templates.Unload("Rival");
  }
}

TEST_F(LevelGeneratorTest, OnlyANormalLastChunkOutsideTheFirstTimeGetsTheRivalBase) {
  // Columns after the tags: first-time experience, bonus level, rival base expected, end sequence
  // expected. The bonus case sets both the tag and the level flag.
  const LastChunkCase cases[] = {
      {"normal", nlohmann::json::array(), false, false, true, true},
      {"first-time experience", nlohmann::json::array(), true, false, false, true},
      {"no-supergate tag", {"NO_SUPERGATE_CHUNK"}, false, false, false, true},
      {"multi-faction", {"MULTI_FACTION_CHUNK"}, false, false, false, false},
      {"bonus level", {"BONUS_CHUNK"}, false, true, false, false},
  };
  for (const LastChunkCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The case name doubles as the asset name, so each case loads a template of its own. The one
    // opponent stands exactly at the limit of 34.
    assets[c.name] = TestChunk(c.tags, {{0, 34, 0}});
    // Set before generating, since the rival base is decided while the level is built.
    progression.ftue = c.ftue;
    LevelGenerator& generator = MakeGenerator();
    generator.GenerateLevel({{c.name}}, c.bonusLevel);
    ASSERT_EQ(generator.ChunkCount(), 1);
    const LevelChunk& chunk = *generator.LevelChunks()[0];
    EXPECT_EQ(chunk.GetStepBase()->m_DioramaStepBaseHelper->m_DioramaObstacle != nullptr,
              c.rivalBase);
    // 10 + 2 = 12 without the extension, 10 + 6 + 2 = 18 with it.
    EXPECT_NEAR(PathPoints(generator)[1].z, c.rivalBase ? 18.0f : 12.0f, 1e-4f);
    EXPECT_NEAR(chunk.LDChunk()->Opponents[0]->GetTransform().Position().z,
                c.rivalBase ? 37.0f : 34.0f, 1e-4f);
    EXPECT_EQ(generator.IsEndLevelSequenceChunk(), c.endSequence);
    EXPECT_EQ(generator.IsBonusLevel(), c.bonusLevel);
  }
}

// One inner list per chunk, in level order; an empty one is a chunk without tags.
struct ModeCase {
  std::vector<std::vector<const char*>> chunkTags;
  game::GameMode mode;
};

TEST_F(LevelGeneratorTest, GameModeIsThatOfTheFirstChunkCarryingAModeTag) {
  // Chunk order decides first: in the sixth case the second chunk gives Bonus and the BOSS_CHUNK
  // after it is not consulted. Within one chunk the tags have a rank that ignores their listed
  // order: Boss beats Multifaction, and AI yields to Bonus and Multifaction. NO_SUPERGATE_CHUNK
  // sets no mode.
  const ModeCase cases[] = {
      {{{}}, game::GameMode::Normal},
      {{{"NO_SUPERGATE_CHUNK"}}, game::GameMode::Normal},
      {{{}, {"AI_CHUNK"}}, game::GameMode::AI},
      {{{"BOSS_CHUNK", "MULTI_FACTION_CHUNK"}}, game::GameMode::Boss},
      {{{"MULTI_FACTION_CHUNK"}, {"BONUS_CHUNK"}}, game::GameMode::Multifaction},
      {{{}, {"BONUS_CHUNK", "AI_CHUNK"}, {"BOSS_CHUNK"}}, game::GameMode::Bonus},
      {{{"AI_CHUNK", "MULTI_FACTION_CHUNK"}}, game::GameMode::Multifaction},
  };
  int caseIndex = 0;
  for (const ModeCase& c : cases) {
    SCOPED_TRACE(caseIndex++);
    std::vector<ChunkLink> links;
    for (const auto& tags : c.chunkTags) {
      nlohmann::json list = nlohmann::json::array();
      // The name is built from the tags, such as M_AI_CHUNK, so two chunks share an asset only
      // when their tags are the same.
      std::string name = "M";
      for (const char* t : tags) {
        list.push_back(t);
        name += std::string("_") + t;
      }
      assets[name] = TestChunk(list);
      links.push_back({name});
    }
    LevelGenerator& generator = MakeGenerator();
    generator.GenerateLevel(links, false);
    EXPECT_EQ(generator.LevelGameMode(), c.mode);
  }
}

TEST_F(LevelGeneratorTest, WonChunkSinksThenTheNextBecomesCurrent) {
  assets["Moving"] = TestChunk(nlohmann::json::array());
  assets["Moving"]["children"].push_back(
      {{"name", "Mover"}, {"components", {{{"type", "MoveOnSpline"}}}}});
  LevelGenerator& generator = MakeGenerator();
  generator.GenerateLevel({{"Moving"}, {"Plain"}}, false);
  LevelChunk& won = *generator.LevelChunks()[0];
  // This reference is used after the sink, which works because the content is switched off, not
  // destroyed.
  engine::GameObject& content = won.LDChunk()->GetGameObject();
  auto* mover = content.GetComponentInChildren<MoveOnSpline>();
  ASSERT_NE(mover, nullptr);

  generator.HideChunkAndUpdate();
  // Checked before any frame has run: movers stop at the call, not when the sink ends.
  EXPECT_TRUE(mover->IsStopped());
  loop.RunFrames(15, test_support::kDt);
  // 15 frames at 1/60 s are 0.25 s of the default 0.5 s. A frame moves the content by about 0.033,
  // more than the tolerance, so being one frame off fails.
  EXPECT_NEAR(content.GetTransform().Position().y, -0.5f, 0.02f) << "halfway down after 0.25 s";
  EXPECT_EQ(generator.CurrentChunkID(), 0);
  EXPECT_TRUE(content.ActiveSelf());

  // Makes 31 frames, one more than the 30 that fill 0.5 s, so rounding in the summed frame times
  // cannot leave the sink unfinished.
  loop.RunFrames(16, test_support::kDt);
  EXPECT_NEAR(content.GetTransform().Position().y, -1.0f, 1e-4f);
  EXPECT_FALSE(content.ActiveSelf());
  EXPECT_EQ(generator.CurrentChunkID(), 1);
  EXPECT_EQ(generator.CurrentChunk(), generator.LevelChunks()[1].get());
  EXPECT_TRUE(won.GetPlatform()->GetGameObject().ActiveInHierarchy()) << "the platform stays";
  EXPECT_TRUE(won.GetStepBase()->GetGameObject().ActiveInHierarchy());
}

TEST_F(LevelGeneratorTest, ResettingTwiceIsHarmlessEvenDuringASink) {
  engine::log::Capture log;
  LevelGenerator& generator = MakeGenerator();
  generator.GenerateLevel({{"Plain"}, {"Plain"}}, true);
  generator.SetRound(1);
  generator.HideChunkAndUpdate();
  // Three frames are 0.05 s, so the reset falls in the middle of the sink.
  loop.RunFrames(3, test_support::kDt);

  generator.ResetState();
  generator.ResetState();
  // 40 frames are about 0.67 s, longer than the whole sink. Had it survived the reset, it would
  // finish here and act on a level that is gone.
  loop.RunFrames(40, test_support::kDt);

  EXPECT_EQ(generator.ChunkCount(), 0);
  EXPECT_TRUE(generator.Path().empty());
  EXPECT_EQ(generator.CurrentChunk(), nullptr);
  EXPECT_FALSE(generator.LevelGameMode().has_value());
  EXPECT_EQ(generator.GetGameObject().ChildCount(), 0u) << "every level object is gone";
  EXPECT_TRUE(generator.IsBonusLevel()) << "kept until the next generation";
  EXPECT_EQ(generator.Round(), 1);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);

  // The same generator is used again, so leftovers of the interrupted sink would show. Generating
  // also sets the round back to 0.
  generator.GenerateLevel({{"Plain"}}, false);
  EXPECT_EQ(generator.ChunkCount(), 1) << "a new level after the reset";
  EXPECT_EQ(generator.Round(), 0);
}

TEST_F(LevelGeneratorTest, AChunkThatCannotBeBuiltIsLeftOutWithAnError) {
  engine::log::Capture log;
  assets["NoPlatform"] = TestChunk(nlohmann::json::array());
  // The chunk template itself loads; it is the platform it names that has no asset. 'Missing'
  // fails one step earlier, as it has no template.
  assets["NoPlatform"]["components"][0]["m_PlatformTemplate"] = "Gone";
  LevelGenerator& generator = MakeGenerator();
  // The good chunk stands between the two bad ones, so a failure must neither stop the rest nor
  // count when the last chunk is chosen.
  generator.GenerateLevel({{"Missing"}, {"Plain"}, {"NoPlatform"}}, false);

  EXPECT_TRUE(log.Contains("'Missing' cannot be built"));
  EXPECT_TRUE(log.Contains("'NoPlatform' cannot be built"));
  ASSERT_EQ(generator.ChunkCount(), 1);
  EXPECT_EQ(generator.LevelChunks()[0]->Link().m_Name, "Plain");
  // Only the built chunk's two points: a chunk left out leaves no gap on the path.
  EXPECT_EQ(generator.Path().size(), 2u);
  EXPECT_NE(generator.LevelChunks()[0]->GetStepBase()->m_DioramaStepBaseHelper->m_DioramaObstacle,
            nullptr)
      << "the chunk left is the last one";
}

}  // namespace
}  // namespace level
