#include <set>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/utils/random_source.h"
#include "level/visual/visual_helpers.h"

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
  for (const Case& c : {Case{0.5f, 0}, Case{1.0f, 0}, Case{1.9f, 0}, Case{2.0f, 1}, Case{2.9f, 1},
                        Case{3.0f, 2}, Case{50.0f, 2}, Case{-4.0f, 0}}) {
    EXPECT_EQ(config.GetVisualData(c.multiplier), &config.m_MultiplierVisualDatas[c.entry])
        << c.multiplier;
  }
  EXPECT_EQ(MultiplierVisualConfig{}.GetVisualData(2.0f), nullptr);
}

TEST(TransformShuffleTest, EmptyEntriesAreLeftAloneAndPosesOnlyExchanged) {
  engine::FrameLoop loop;
  foundation::StdRandomSource random(2);
  std::vector<engine::Transform*> targets;
  std::multiset<float> before;
  for (float x : {1.0f, 2.0f, 3.0f}) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("T");
    go.GetTransform().SetPosition({x, 0.0f, 0.0f});
    targets.push_back(&go.GetTransform());
    before.insert(x);
  }
  auto& shuffle = loop.Scenes().CreateGameObject("Shuffle").AddComponent<TransformShuffle>();
  shuffle.SetRandom(&random);
  shuffle.m_Targets = {targets[0], nullptr, targets[1], targets[2]};
  for (int i = 0; i < 5; ++i) shuffle.Shuffle();
  std::multiset<float> after;
  for (auto* t : targets) after.insert(t->Position().x);
  EXPECT_EQ(after, before);
}

TEST(AppearDisappearTweenTest, DelayThenGrowthUpToJustBelowTheEndThenLoop) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Pop");
  go.SetActive(false);
  auto& tween = go.AddComponent<AppearDisappearTween>();
  tween.Load({{"m_Delay", 0.2}, {"m_Duration", 0.5}, {"m_Loop", true}});
  go.SetActive(true);
  tween.PlayAnimation(0.5f);
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, 0.0f);
  loop.Frame(0.1f);
  EXPECT_FLOAT_EQ(go.GetTransform().LocalScale().x, 0.0f) << "still in the delay";
  float largest = 0.0f;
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
