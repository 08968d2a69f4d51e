/*
 * Tests what changes the strength of gates: the per-chunk roll for enhancement, the weighted
 * multiplier table, the shuffle between gates and the scaling of a chunk's average multiplier,
 * along with the fall of a gate to the ground. The enhancement tests build chunks of real gates in
 * a scene, pass them to a controller and read the multipliers back from the gates. Randomness
 * comes either from a scripted queue, where the exact draw matters, or from a seeded generator,
 * where a distribution or a permutation is checked.
 */
#include <deque>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/utils/random_source.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_templates.h"
#include "level/lane/gate.h"
#include "level/lane/gate_enhancement.h"
#include "level/lane/gate_tools.h"
#include "level/lane/random_multiplier.h"
#include "level/lane/spawn_multiplier_changer.h"

namespace level {
namespace {

// Draws the scripted doubles in order (0.5 once they run out); Range picks the lowest index.
struct ScriptedRandom : foundation::IRandomSource {
  std::deque<double> doubles;
  // Counts both kinds of draw, so a test can prove that a path used no randomness at all.
  int draws = 0;
  int Range(int minInclusive, int) override {
    ++draws;
    return minInclusive;
  }
  double NextDouble() override {
    ++draws;
    if (doubles.empty()) return 0.5;
    double d = doubles.front();
    doubles.pop_front();
    return d;
  }
};

class EnhancementTest : public ::testing::Test {
 protected:
  // A chunk of gates with these multipliers.
  LevelChunk& MakeChunk(std::vector<std::uint32_t> multipliers,
                        ELDChunkTags tags = ELDChunkTags::NONE) {
    // The scene owns the chunk root and its gates, while the fixture owns the LevelChunk. The
    // returned reference survives later calls because the vector holds pointers, and growing it
    // does not move the chunks themselves.
    engine::GameObject& root = loop.Scenes().CreateGameObject("LD");
    auto& ld = root.AddComponent<LevelDesignChunk>();
    ld.m_Tags = tags;
    for (std::uint32_t m : multipliers) {
      Gate& g = root.CreateChild("Gate").AddComponent<Gate>();
      g.Load({{"type", "Gate"}, {"m_StartMultiplier", m}});
      // Load supplies the start multiplier; the reset then makes it the current one, which is what
      // the tests read.
      g.ResetToDefault();
      ld.m_Effectors.push_back(&g);
    }
    chunks.push_back(std::make_unique<LevelChunk>(container, templates));
    chunks.back()->SetLDChunk(&ld);
    return *chunks.back();
  }
  // Keeps the order of the multipliers given to MakeChunk. The cast would give null for another
  // kind of effector, but MakeChunk adds nothing except gates.
  static std::vector<Gate*> Gates(LevelChunk& c) {
    std::vector<Gate*> out;
    for (Effector* e : c.LDChunk()->m_Effectors) out.push_back(dynamic_cast<Gate*>(e));
    return out;
  }

  engine::FrameLoop loop;
  engine::di::Container container;
  LevelTemplates templates{[](const std::string&) { return std::nullopt; }};
  std::vector<std::unique_ptr<LevelChunk>> chunks;
  ScriptedRandom random;
};

TEST_F(EnhancementTest, RollTableFollowsCooldownsAndAntiBadLuck) {
  GateMultiplierData data;
  data.m_ChunksCooldown = 2;
  data.m_StartChunksCooldown = 1;
  data.m_SpawnChance = 0.3f;
  data.m_AntiBadLuckChanceAddition = 0.1f;
  // Equal ends leave no room for chance in the multiplier: an enhanced gate of 3 becomes 6, far
  // inside the final range of 0 to 100.
  data.m_MinMaxMultiplier[0] = data.m_MinMaxMultiplier[1] = 2.0f;
  data.m_MinMaxFinalMultiplier[0] = 0.0f;
  data.m_MinMaxFinalMultiplier[1] = 100.0f;
  EnhancedMultiplierController c(random);
  c.Init(data);
  // roll: the draw for an eligible chunk; enhanced: what the chunk became.
  struct Step {
    double roll;
    bool eligible;
    bool enhanced;
  };
  // The failed roll on chunk 2 adds 0.1 to the chance of 0.3. That is why 0.39 succeeds on chunk
  // 3, where it would have failed at 0.3 just as 0.31 did.
  const Step steps[] = {
      {0.0, false, false},   // chunk 1: inside the start cooldown, nothing drawn
      {0.31, true, false},   // chunk 2: chance 0.3 fails
      {0.39, true, true},    // chunk 3: chance 0.4 succeeds
      {0.0, false, false},   // chunks 4 and 5: the cooldown after an enhancement
      {0.0, false, false},
      {0.3, true, true},     // chunk 6: back to 0.3
  };
  int i = 0;
  for (const Step& s : steps) {
    SCOPED_TRACE(++i);
    // The chunk is new at each step, so the cooldown and the raised chance can come from nowhere
    // but the controller.
    LevelChunk& chunk = MakeChunk({3});
    if (s.eligible) random.doubles.push_back(s.roll);
    const int before = random.draws;
    EXPECT_EQ(c.TryEnhanceChunk(chunk), s.enhanced);
    // An enhancement may draw more than once, for the chance and for the multiplier, so the check
    // is whether anything was drawn, not how often.
    EXPECT_EQ(random.draws > before, s.eligible);
    EXPECT_EQ(Gates(chunk)[0]->IsSuperGate(), s.enhanced);
    EXPECT_EQ(Gates(chunk)[0]->CurrentMultiplier(), s.enhanced ? 6u : 3u);
  }
}

TEST_F(EnhancementTest, NoSupergateChunkCountsButIsNeverEnhanced) {
  GateMultiplierData data;
  // With certain success, the tag is the one thing that can stop the first chunk; the untagged
  // chunk right after it is enhanced.
  data.m_SpawnChance = 1.0f;
  EnhancedMultiplierController c(random);
  c.Init(data);
  LevelChunk& tagged = MakeChunk({2}, ELDChunkTags::NO_SUPERGATE_CHUNK);
  EXPECT_FALSE(c.TryEnhanceChunk(tagged));
  EXPECT_EQ(c.ChunkCountSinceEnhancement(), 1);
  EXPECT_TRUE(c.TryEnhanceChunk(MakeChunk({2})));
}

TEST_F(EnhancementTest, AffectedGatesAndFinalRangeClampedAtZero) {
  GateMultiplierData data;
  data.m_MinMaxMultiplier[0] = data.m_MinMaxMultiplier[1] = 3.0f;
  data.m_MinMaxFinalMultiplier[0] = 0.0f;
  data.m_MinMaxFinalMultiplier[1] = 10.0f;
  // One gate out of three is to be raised. The test counts the raised gates instead of naming one,
  // since the choice is left to the random source.
  data.m_AffectedGates = 1;
  EnhancedMultiplierController c(random);
  c.Init(data);
  LevelChunk& one = MakeChunk({2, 2, 2});
  c.EnhanceChunk(one, GateVisualType::PowerUp);
  int raised = 0;
  for (Gate* g : Gates(one)) raised += g->IsPowerUpGate() && g->CurrentMultiplier() == 6u;
  EXPECT_EQ(raised, 1);

  // With -1 all the gates are affected: 2 * 3 = 6 stays, while 4 * 3 = 12 and 5 * 3 = 15 are cut
  // to the ceiling of 10.
  data.m_AffectedGates = -1;
  c.Init(data);
  LevelChunk& all = MakeChunk({2, 4, 5});
  c.EnhanceChunk(all, GateVisualType::Super);
  std::vector<std::uint32_t> got;
  for (Gate* g : Gates(all)) got.push_back(g->CurrentMultiplier());
  EXPECT_EQ(got, (std::vector<std::uint32_t>{6, 10, 10}));  // the last two at the ceiling

  // A range entirely below 0 gives 0, not a wrapped-around multiplier.
  data.m_MinMaxFinalMultiplier[0] = -5.0f;
  data.m_MinMaxFinalMultiplier[1] = -1.0f;
  c.Init(data);
  LevelChunk& negative = MakeChunk({4});
  c.EnhanceChunk(negative, GateVisualType::Super);
  // 4 * 3 = 12 is first brought down to the range's upper end of -1, which an unsigned multiplier
  // cannot hold, so it ends at 0.
  EXPECT_EQ(Gates(negative)[0]->CurrentMultiplier(), 0u);
}

TEST(GateMultiplierDataTest, BrokenAssetsAreRefused) {
  engine::log::Capture log;
  // In turn: not an object, a minimum above its maximum, text in place of a pair, a negative
  // cooldown and text in place of a number.
  const nlohmann::json broken[] = {
      nlohmann::json::array(),
      {{"m_MinMaxMultiplier", {3, 1}}},
      {{"m_MinMaxFinalMultiplier", "3"}},
      {{"m_ChunksCooldown", -1}},
      {{"m_SpawnChance", "high"}},
  };
  for (const auto& j : broken) EXPECT_FALSE(GateMultiplierData::FromJson(j, "G")) << j.dump();
  // Two fields are enough for a valid asset, so the others may be left out.
  auto ok = GateMultiplierData::FromJson({{"m_AffectedGates", 2}, {"m_MinMaxMultiplier", {1, 2}}},
                                         "G");
  ASSERT_TRUE(ok);
  EXPECT_EQ(ok->m_AffectedGates, 2);
  EXPECT_FLOAT_EQ(ok->m_MinMaxMultiplier[1], 2.0f);
}

TEST(RandomMultiplierTest, WeightedFrequenciesWithASeededGenerator) {
  // The weights add up to 10, so the expected shares are 5/10, 3/10 and 2/10.
  RandomMultiplier table({{2, 5}, {3, 3}, {5, 2}});
  foundation::StdRandomSource random(7);
  std::map<int, int> counts;
  constexpr int kDraws = 20000;
  for (int i = 0; i < kDraws; ++i) ++counts[table.SelectRandomMultiplier(random).m_MultiplierAmount];
  // At 20000 draws the standard deviation of a share is at most about 0.0035, so 0.02 leaves wide
  // room, and the fixed seed makes the result repeatable.
  EXPECT_NEAR(counts[2] / double(kDraws), 0.5, 0.02);
  EXPECT_NEAR(counts[3] / double(kDraws), 0.3, 0.02);
  EXPECT_NEAR(counts[5] / double(kDraws), 0.2, 0.02);
}

TEST(RandomMultiplierTest, ZeroAndNegativeWeights) {
  ScriptedRandom random;
  // All weights 0 (or below): the zero record, with nothing drawn.
  for (const auto& entries : {std::vector<RandomMultiplier::Multiplier>{{4, 0}, {6, 0}},
                              std::vector<RandomMultiplier::Multiplier>{{4, -3}}}) {
    RandomMultiplier table(entries);
    EXPECT_EQ(table.SelectRandomMultiplier(random), RandomMultiplier::Multiplier{});
  }
  EXPECT_EQ(random.draws, 0);
  // A negative weight never wins the draw: {-7} must not eat into {3}'s share.
  RandomMultiplier mixed({{9, -7}, {3, 1}});
  // Had -7 been counted, the weights would sum to -6. Without it the total is 1, all of it
  // belonging to the entry for 3.
  EXPECT_EQ(mixed.SelectRandomMultiplier(random).m_MultiplierAmount, 3);
  engine::log::Capture log;
  // The second entry lacks both fields. It is logged and skipped, and the valid one before it is
  // kept.
  RandomMultiplier fromJson = RandomMultiplier::FromJson(
      {{"m_Multipliers", {{{"m_MultiplierAmount", 2}, {"m_Weight", 1}}, {{"bad", 1}}}}}, "R");
  EXPECT_EQ(fromJson.Multipliers().size(), 1u);
  EXPECT_TRUE(log.Contains("not two integers"));
}

TEST_F(EnhancementTest, ShuffleLeavesSpecialGatesAndKeepsTheMultipliers) {
  LevelChunk& chunk = MakeChunk({2, 3, 4, 9});
  std::vector<Gate*> gates = Gates(chunk);
  // Being a super gate takes this one out of the shuffle, so its 9 must stay in place in all the
  // rounds.
  gates[3]->SetSuperGate(true);
  engine::GameObject& go = loop.Scenes().CreateGameObject("Shuffle");
  auto& shuffle = go.AddComponent<GateMultiplierShuffle>();
  foundation::StdRandomSource seeded(3);
  // The random source has to be bound before the shuffle's object is injected.
  container.BindInstance<foundation::IRandomSource>(seeded);
  container.InjectGameObject(go);
  shuffle.SetGates(gates);
  // A multiset compares the values whatever gate they ended on and would still reveal one that was
  // lost or duplicated over the five rounds.
  std::multiset<std::uint32_t> seen;
  for (int round = 0; round < 5; ++round) {
    shuffle.ShuffleMultipliers();
    EXPECT_EQ(gates[3]->CurrentMultiplier(), 9u);
  }
  for (int i = 0; i < 3; ++i) seen.insert(gates[i]->CurrentMultiplier());
  EXPECT_EQ(seen, (std::multiset<std::uint32_t>{2, 3, 4}));
}

TEST(GateMoverTest, FallsWithTheSpeedAddedOncePerFrameAndStopsAtZero) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Gate");
  go.GetTransform().SetPosition({0.0f, 1.0f, 0.0f});
  auto& mover = go.AddComponent<GateMover>();
  mover.MoveToGround();
  // The speed is 9.81 * 0.1 = 0.981 downwards and is added to the height as it is, without a
  // second multiplication by the frame time, which would have moved the gate by just 0.098.
  loop.Frame(0.1f);  // speed -0.981, height 0.019
  EXPECT_NEAR(go.GetTransform().Position().y, 1.0f - 0.981f, 1e-4f);
  // The speed grows to 1.962, which would put the gate at 0.019 - 1.962 = -1.943, so the height is
  // held at exactly 0 and the fall ends.
  loop.Frame(0.1f);
  EXPECT_EQ(go.GetTransform().Position().y, 0.0f);
  EXPECT_FALSE(mover.IsFalling());
}

TEST(SpawnMultiplierChangerTest, ScalesTheTargetChunkWhenOverriding) {
  // The override outlives the scene, whose changers unsubscribe from it as they go.
  SpawnMultiplierOverride override;
  engine::FrameLoop loop;
  engine::di::Container container;
  container.BindInstance(override);
  engine::GameObject& root = loop.Scenes().CreateGameObject("LD");
  // Kept inactive until injection is done, so that the changer has its override by the time it is
  // enabled.
  root.SetActive(false);
  auto& ld = root.AddComponent<LevelDesignChunk>();
  ld.BaseOverrideAverageMultiplier = 4.0f;
  root.CreateChild("Changer").AddComponent<SpawnMultiplierChanger>();
  container.InjectGameObject(root);
  root.SetActive(true);
  EXPECT_FALSE(ld.m_OverrideDefaultAverageMultiplier);  // not overriding yet
  override.ChangeSpawnMultiplier(1.5f);
  EXPECT_TRUE(ld.m_OverrideDefaultAverageMultiplier);
  // The chunk's base average of 4 times the override of 1.5 gives 6.
  EXPECT_FLOAT_EQ(ld.m_OverrideAverageMultiplier, 6.0f);
}

}  // namespace
}  // namespace level
