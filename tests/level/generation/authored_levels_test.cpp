// The authored chunk templates, their platforms and the generator's settings load from the
// game's assets and build without a logged error.
#include <gtest/gtest.h>

#include "foundation/config/asset_loader.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_design_elements.h"
#include "level/generation/level_tutorial.h"
#include "level/generation/platform.h"
#include "tests/level/generation/generation_fixture.h"

namespace level {
namespace {

// Builds levels out of asset files rather than the fixture's in-memory templates, and checks what
// the loaders make of good and broken JSON. The fixture class swaps the template source in the
// container and reads the generator settings, both before a test makes its generator. The chunk
// test then walks a table of template names and expected tags, laying each template twice. The
// last two tests need no scene: they feed JSON text straight to the settings and tag readers and
// count the logged errors.
struct AuthoredChunk {
  const char* name;
  ELDChunkTags tags;
};

// The tags are repeated here by hand so that a changed tag in an asset fails the test. They also
// decide whether a rival base is expected.
constexpr AuthoredChunk kChunks[] = {
    {"LD_Plain_01", ELDChunkTags::NONE},
    {"LD_Plain_02", ELDChunkTags::NONE},
    {"LD_Plain_03", ELDChunkTags::NONE},
    {"LD_Plain_04", ELDChunkTags::NONE},
    {"LD_Plain_05", ELDChunkTags::NONE},
    {"LD_MultiFaction_01", ELDChunkTags::MULTI_FACTION_CHUNK},
    {"LD_Bonus_01", ELDChunkTags::BONUS_CHUNK},
    {"LD_Boss_01", ELDChunkTags::BOSS_CHUNK},
    {"LD_AI_01", ELDChunkTags::AI_CHUNK},
    {"LD_NoSupergate_01", ELDChunkTags::NO_SUPERGATE_CHUNK},
    {"LD_Lane_01", ELDChunkTags::NONE},
    {"LD_Lane_02", ELDChunkTags::NONE},
    {"LD_Lane_03", ELDChunkTags::NONE},
};

class AuthoredLevelsTest : public test_support::GenerationFixture {
 protected:
  AuthoredLevelsTest() : loader("assets") {
    BindBattleScene();
    // The fixture has already bound templates that read its own map, so this must be a rebind. It
    // has to come before MakeGenerator, which injects the generator from the container.
    container.Rebind<LevelTemplates>().FromInstance(std::make_unique<LevelTemplates>(
        [this](const std::string& name) { return loader.Load(name); }, &registrars));
    std::optional<nlohmann::json> json = loader.Load("LevelGenerator");
    // If the settings asset does not load, the fixture's values stay in place.
    if (json) settings = LevelGeneratorSettings::FromJson(*json);
  }
  foundation::AssetLoader loader;
};

TEST_F(AuthoredLevelsTest, EveryChunkBuildsWithItsPlatformStepBaseAndLaneElements) {
  // A fresh log capture in each pass ties an error to the chunk that caused it.
  for (const AuthoredChunk& c : kChunks) {
    SCOPED_TRACE(c.name);
    engine::log::Capture log;
    LevelGenerator& generator = MakeGenerator();
    // The same template twice gives a first chunk and a last one, which are treated differently.
    generator.GenerateLevel({{c.name}, {c.name}}, false);
    ASSERT_EQ(generator.ChunkCount(), 2);
    // Two points per chunk: the player position and the step base.
    EXPECT_EQ(generator.Path().size(), 4u);
    for (const auto& chunk : generator.LevelChunks()) {
      const LevelDesignChunk* ld = chunk->LDChunk();
      ASSERT_NE(ld, nullptr);
      EXPECT_EQ(ld->m_Tags, c.tags);
      EXPECT_EQ(ld->GetGameObject().Name(), c.name);
      EXPECT_FALSE(ld->m_Effectors.empty());
      // Effectors must be ordered by z, nearest first. Equal depths are allowed, and starting at 1
      // gives each one a predecessor.
      for (std::size_t i = 1; i < ld->m_Effectors.size(); ++i) {
        EXPECT_LE(ld->m_Effectors[i - 1]->GetTransform().Position().z,
                  ld->m_Effectors[i]->GetTransform().Position().z);
      }
      ASSERT_NE(chunk->GetStepBase(), nullptr);
      EXPECT_NE(chunk->GetStepBase()->m_StepCamera, nullptr);
      EXPECT_NE(chunk->GetPlatform()->m_PlayerPosition, nullptr);
    }
    // NO_SUPERGATE_CHUNK also counts as not normal here, so that level must end without a rival
    // base.
    const bool normal = c.tags == ELDChunkTags::NONE;
    EXPECT_EQ(generator.LevelChunks()[1]->GetStepBase()->m_DioramaStepBaseHelper->m_DioramaObstacle !=
                  nullptr,
              normal)
        << "a normal level ends on the rival base";
    EXPECT_NE(generator.Tutorial(), nullptr);
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u) << (log.Texts().empty() ? "" : log.Texts()[0]);
    // Clears the level before the next pass builds another in the same scene.
    generator.ResetState();
  }
}

TEST_F(AuthoredLevelsTest, GeneratorSettingsAreTheAuthoredOnes) {
  engine::log::Capture log;
  // Loaded again although the constructor did so, because that load ran before this capture was
  // listening.
  std::optional<nlohmann::json> json = loader.Load("LevelGenerator");
  ASSERT_TRUE(json.has_value());
  const LevelGeneratorSettings s = LevelGeneratorSettings::FromJson(*json);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  EXPECT_GT(s.m_StepBaseOffset, 0.0f);
  EXPECT_LE(s.m_AngleMinMax.x, s.m_AngleMinMax.y);
  EXPECT_GT(s.m_HideDuration, 0.0f);
  EXPECT_FALSE(s.m_TutorialTemplate.empty());
}

struct BadSettingsCase {
  const char* text;
  const char* error;
};

// The texts are valid JSON with a wrong type or shape, so parsing succeeds and the reader itself
// must reject them. [30, -30] fails because its minimum exceeds its maximum, [30] because it has
// one number.
TEST(LevelGeneratorSettingsTest, BrokenValuesAreLoggedAndKeepTheirDefaults) {
  engine::log::SetConsoleEnabled(false);
  const BadSettingsCase cases[] = {
      {R"({"m_StepBaseOffset": "far"})", "'m_StepBaseOffset' must be a number"},
      {R"({"m_AngleMinMax": [30, -30]})", "'m_AngleMinMax' must be [min, max]"},
      {R"({"m_AngleMinMax": [30]})", "'m_AngleMinMax' must be [min, max]"},
      {R"({"m_TutorialTemplate": 7})", "'m_TutorialTemplate' must be a resource name"},
      {R"([1, 2])", "not a JSON object"},
  };
  for (const BadSettingsCase& c : cases) {
    SCOPED_TRACE(c.text);
    engine::log::Capture log;
    const LevelGeneratorSettings s = LevelGeneratorSettings::FromJson(nlohmann::json::parse(c.text));
    EXPECT_TRUE(log.Contains(c.error));
    const LevelGeneratorSettings defaults;
    EXPECT_EQ(s.m_StepBaseOffset, defaults.m_StepBaseOffset);
    EXPECT_EQ(s.m_AngleMinMax, defaults.m_AngleMinMax);
    // Written as numbers, unlike the two checks above, so a change to these defaults fails here.
    EXPECT_EQ(s.m_HideDuration, 0.5f);
    EXPECT_EQ(s.m_DioramaPlatformExtension, 6.0f);
    EXPECT_TRUE(s.m_TutorialTemplate.empty());
  }
}

TEST(ChunkTagsTest, NamesAndSumsReadTheSameFlagsAndUnknownOnesAreLogged) {
  engine::log::SetConsoleEnabled(false);
  engine::log::Capture log;
  EXPECT_EQ(ReadChunkTags(nlohmann::json::parse(R"(["BOSS_CHUNK", "MULTI_FACTION_CHUNK"])"), "t"),
            ELDChunkTags::BOSS_CHUNK | ELDChunkTags::MULTI_FACTION_CHUNK);
  // 6 is 4 + 2, the sum of the two flags named in the list above.
  EXPECT_EQ(ReadChunkTags(6, "t"), ELDChunkTags::BOSS_CHUNK | ELDChunkTags::MULTI_FACTION_CHUNK);
  // The capture keeps counting through the test, so good input is checked before the first bad
  // one.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  EXPECT_EQ(ReadChunkTags(nlohmann::json::parse(R"(["AI_CHUNK", "SPOOKY"])"), "t"),
            ELDChunkTags::AI_CHUNK);
  EXPECT_TRUE(log.Contains("unknown chunk tag 'SPOOKY'"));
  // 33 is 32 + 1: one bit is AI_CHUNK, the other is unknown and dropped. As with the names, the
  // known part survives.
  EXPECT_EQ(ReadChunkTags(33, "t"), ELDChunkTags::AI_CHUNK);
  // A bare name outside a list is refused, even though the same name is valid inside one.
  EXPECT_EQ(ReadChunkTags("BOSS_CHUNK", "t"), ELDChunkTags::NONE);
  // One error for each of the three bad inputs: SPOOKY, 33 and the bare string.
  EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);
}

}  // namespace
}  // namespace level
