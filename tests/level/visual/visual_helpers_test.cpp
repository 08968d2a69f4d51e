/*
 * Covers the small visual helpers one by one: picking a multiplier's colour entry, shuffling
 * poses, the pop-in tween, forcing a shader property, a single haptic and a shader value track.
 * Each test builds just the objects it needs, and those with components put them in a scene of
 * their own. Where a component reads its settings on waking, its object is held inactive until
 * they are loaded. Renderer results are read back through property blocks and their write counts.
 */
#include <set>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/utils/random_source.h"
#include "level/visual/appear_disappear_tween.h"
#include "level/visual/force_property_block.h"
#include "level/visual/material_renderer.h"
#include "level/visual/multiplier_visual_config.h"
#include "level/visual/single_haptic.h"
#include "level/visual/transform_shuffle.h"

namespace level {
namespace {

TEST(MultiplierVisualConfigTest, MultipliersPickTheirEntry) {
  MultiplierVisualConfig config = MultiplierVisualConfig::FromJson(
      {{"m_MultiplierVisualDatas",
        {{{"Color", {1, 0, 0, 1}}}, {{"Color", {0, 1, 0, 1}}}, {{"Color", {0, 0, 1, 1}}}}}},
      "MultiplierVisualConfig");
  ASSERT_EQ(config.m_MultiplierVisualDatas.size(), 3u);
  struct Case {
    float multiplier;
    std::size_t entry;
  };
  // The entry is the whole part less one, held within the list: 2.9 gives 2 − 1 = 1, 50 is held at
  // the last entry 2, and 0.5 or −4 at the first.
  for (const Case& c : {Case{0.5f, 0}, Case{1.0f, 0}, Case{1.9f, 0}, Case{2.0f, 1}, Case{2.9f, 1},
                        Case{3.0f, 2}, Case{50.0f, 2}, Case{-4.0f, 0}}) {
    // Addresses are compared, so the config's own entry must come back and not a copy.
    EXPECT_EQ(config.GetVisualData(c.multiplier), &config.m_MultiplierVisualDatas[c.entry])
        << c.multiplier;
  }
  // An empty list has no entry to hold the index to, so the result is null.
  EXPECT_EQ(MultiplierVisualConfig{}.GetVisualData(2.0f), nullptr);
}

TEST(TransformShuffleTest, EmptyEntriesAreLeftAloneAndPosesOnlyExchanged) {
  engine::FrameLoop loop;
  // A fixed seed makes each run shuffle alike.
  foundation::StdRandomSource random(2);
  std::vector<engine::Transform*> targets;
  // A multiset ignores who holds which position but still notices one that is lost or doubled.
  std::multiset<float> before;
  for (float x : {1.0f, 2.0f, 3.0f}) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("T");
    go.GetTransform().SetPosition({x, 0.0f, 0.0f});
    targets.push_back(&go.GetTransform());
    before.insert(x);
  }
  auto& shuffle = loop.Scenes().CreateGameObject("Shuffle").AddComponent<TransformShuffle>();
  shuffle.SetRandom(&random);
  // The empty entry sits among the others, so a shuffle has to pass over it and not merely stop
  // before it.
  shuffle.m_Targets = {targets[0], nullptr, targets[1], targets[2]};
  for (int i = 0; i < 5; ++i) shuffle.Shuffle();
  std::multiset<float> after;
  for (auto* t : targets) after.insert(t->Position().x);
  EXPECT_EQ(after, before);
}

TEST(AppearDisappearTweenTest, DelayThenGrowthUpToJustBelowTheEndThenLoop) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Pop");
  // Inactive while the component is added and loaded, so that it first becomes active with these
  // settings in place.
  go.SetActive(false);
  auto& tween = go.AddComponent<AppearDisappearTween>();
  tween.Load({{"m_Delay", 0.2}, {"m_Duration", 0.5}, {"m_Loop", true}});
  go.SetActive(true);
  tween.PlayAnimation(0.5f);
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, 0.0f);
  loop.Frame(0.1f);
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, 0.0f) << "still in the delay";
  float largest = 0.0f;
  // Seven more frames reach 0.8 s, past the delay and growth of 0.2 + 0.5 = 0.7 s. The peak is
  // kept because the loop may already have started over from a small scale.
  for (int i = 0; i < 7; ++i) {
    loop.Frame(0.1f);
    largest = std::max(largest, go.GetTransform().LocalScale().x);
  }
  EXPECT_GT(largest, 0.7f);
  EXPECT_LT(largest, 1.0f);
  EXPECT_TRUE(tween.IsPlaying()) << "looping";
}

}  // namespace
}  // namespace level

#include "engine/haptics/haptics.h"
#include "level/visual/shader_track.h"

namespace level {
namespace {

TEST(ForcePropertyBlockTest, SetsTheFirstChildsRendererOnceAndKeepsItsOtherValues) {
  engine::FrameLoop loop;
  engine::GameObject& root = loop.Scenes().CreateGameObject("Bar");
  root.SetActive(false);
  auto& first = root.CreateChild("Fill").AddComponent<MaterialRenderer>();
  auto& second = root.CreateChild("Back").AddComponent<MaterialRenderer>();
  // Set beforehand to show that the component adds to the renderer's block and does not replace
  // it.
  MaterialPropertyBlock before;
  before.SetFloat("_Other", 2.0f);
  first.SetPropertyBlock(before);
  // Only the value is loaded; the property name _PB_FillAmount is the component's default.
  root.AddComponent<ForcePropertyBlock>().Load({{"m_PropertyValue", 0.25}});
  root.SetActive(true);
  EXPECT_EQ(first.PropertyBlock().GetFloat("_PB_FillAmount"), 0.25f);
  EXPECT_EQ(first.PropertyBlock().GetFloat("_Other"), 2.0f);
  EXPECT_EQ(second.BlockWrites(), 0);

  // Without children, or when the first child has no renderer, nothing is touched.
  engine::GameObject& bare = loop.Scenes().CreateGameObject("Bare");
  bare.SetActive(false);
  auto& own = bare.AddComponent<MaterialRenderer>();
  bare.AddComponent<ForcePropertyBlock>();
  bare.SetActive(true);
  // The renderer on the object itself does not count, only one on its first child.
  EXPECT_EQ(own.BlockWrites(), 0);
}

TEST(SingleHapticTest, PlaysItsPatternOnlyWhileHapticsAreOn) {
  engine::FrameLoop loop;
  engine::haptics::Haptics haptics;
  auto& haptic = loop.Scenes().CreateGameObject("Buzz").AddComponent<SingleHaptic>();
  haptic.Load({{"m_HapticType", "LightImpact"}});
  haptic.SetHaptics(&haptics);
  haptic.PlayHaptic();
  haptics.SetHapticsEnabled(false);
  haptic.PlayHaptic();
  // One entry for two calls: the call made while haptics were off is dropped, not queued.
  EXPECT_EQ(haptics.Played(), (std::vector<std::string>{"LightImpact"}));
}

// Two float clips, 1 over [0, 1] s and 3 over [2, 3] s, each fading in and out over 0.25 s:
// the value follows the clip under way, and where the weights fall below one half (between
// the clips, early in a fade) the renderer keeps the last value set.
TEST(ShaderTrackTest, BlendsItsClipsAndKeepsTheLastValueWhereTheWeightIsLow) {
  engine::FrameLoop loop;
  auto& renderer = loop.Scenes().CreateGameObject("Lamp").AddComponent<MaterialRenderer>();
  std::optional<ShaderTrack> track = ShaderTrack::FromJson(
      {{"ShaderVarName", "_Glow"},
       {"VariableType", 0},
       {"m_Clips",
        {{{"m_Start", 0}, {"m_Duration", 1}, {"m_EaseIn", 0.25}, {"m_EaseOut", 0.25}, {"FloatVal", 1}},
         {{"m_Start", 2}, {"m_Duration", 1}, {"m_EaseIn", 0.25}, {"m_EaseOut", 0.25}, {"FloatVal", 3}},
         {{"m_Start", 5}, {"m_Duration", 0}}}}},
      "Glow");
  ASSERT_TRUE(track);
  EXPECT_EQ(track->m_Clips.size(), 2u) << "a clip without length is left out";
  struct Case {
    double time;
    // Empty means that the property has never been set on the renderer.
    std::optional<float> value;
  };
  // The order matters, as one renderer carries its value from case to case. At 0.05 s the weight
  // is 0.05 / 0.25 = 0.2, so nothing is set; at 0.2 s it is 0.8 and the value is 0.8 × 1. At 2.1 s
  // the weight is 0.4, so the 1.0 of the first clip stays.
  for (const Case& c : {Case{0.05, std::nullopt}, Case{0.2, 0.8f}, Case{0.5, 1.0f},
                        Case{1.5, 1.0f}, Case{2.1, 1.0f}, Case{2.5, 3.0f}, Case{2.9, 3.0f}}) {
    track->Evaluate(c.time, &renderer);
    const std::optional<float> shown = renderer.PropertyBlock().GetFloat("_Glow");
    // Ends the test on a mismatch, since reading an empty optional below would be undefined.
    ASSERT_EQ(shown.has_value(), c.value.has_value()) << c.time;
    if (c.value) {
      EXPECT_NEAR(*shown, *c.value, 1e-5f) << c.time;
    }
  }
  // 2.9 s is in the fade-out at weight 0.4: the value of 2.5 s stays.
  EXPECT_NEAR(*renderer.PropertyBlock().GetFloat("_Glow"), 3.0f, 1e-5f);

  // Colours are summed from opaque black, vectors from zero.
  auto colour = ShaderTrack::FromJson(
      {{"ShaderVarName", "_Tint"}, {"VariableType", 2},
       {"m_Clips", {{{"m_Duration", 1}, {"ColorVal", {1, 0.5, 0, 1}}}}}}, "Tint");
  colour->Evaluate(0.5, &renderer);
  // Alpha is 1 from the opaque black plus 1 from the clip at full weight; the sum of 2 is not
  // clamped.
  EXPECT_EQ(renderer.PropertyBlock().GetColor("_Tint"), (engine::Color{1.0f, 0.5f, 0.0f, 2.0f}));
  // A track without a shader variable name is refused, as is one whose variable type is not known.
  EXPECT_FALSE(ShaderTrack::FromJson({{"VariableType", 1}}, "Nameless"));
  EXPECT_FALSE(ShaderTrack::FromJson({{"ShaderVarName", "_X"}, {"VariableType", 3}}, "Odd"));
}

}  // namespace
}  // namespace level
