/*
 * Each test builds a small scene in memory, points a widget's handles at plain text, image or
 * animator components, changes a value by event or direct call, and reads back what the widget
 * wrote. The tests of the collected resources and of the coin balance switch the object on last,
 * so that the widget starts with its services already set. Where a widget must leave something
 * alone, the test first plants a marker text or sprite that an extra write would replace.
 */
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/audio/audio_middleware.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "game/economy/i_currency_manager.h"
#include "home/coins_display.h"
#include "home/collected_resources.h"
#include "home/i_diorama_progress.h"
#include "tests/support/particle_spawner_fixture.h"

namespace home {
namespace {

class CollectedResourcesTest : public test_support::ParticleSpawnerFixture {};

class FakeCollection : public IDioramaResourceCollection {
 public:
  int CollectedResources() const override { return collected; }
  int collected = 7;
};

// Follows the count from the 7 already collected, through 3 arrivals that each add one and play
// one sound, to 2 arrivals cut short by disabling: 7 + 3 = 10, then 10 + 2 = 12.
TEST_F(CollectedResourcesTest, CountsArrivalsAndFlushesOnDisable) {
  static FakeCollection collection;  // services outlive the scene built by the fixture
  static engine::audio::AudioMiddleware audio;
  collection.collected = 7;
  engine::GameObject& hud = loop.Scenes().CreateGameObject("Hud");
  // Kept inactive while the components are added, so enabling finds the handles, the collection
  // and the audio in place.
  hud.SetActive(false);
  auto& text = hud.AddComponent<engine::ui::Text>();
  auto& animator = hud.AddComponent<engine::anim::Animator>();
  animator.LoadController(nlohmann::json::parse(
      R"({"parameters": [{"name": "Bounce", "type": "trigger"}], "states": [{"name": "Idle"}]})"));
  auto& display = hud.AddComponent<EarnedResourcesDisplay>();
  display.m_Text = engine::Handle<engine::ui::Text>(text);
  display.m_Animator = engine::Handle<engine::anim::Animator>(animator);
  auto& collected = hud.AddComponent<CollectedResources>();
  collected.m_ResourcesDisplay = engine::Handle<EarnedResourcesDisplay>(display);
  collected.m_ParticleSpawner = engine::Handle<foundation::TargetedParticleSpawner>(spawner);
  collected.m_DioramaResourceCollection = &collection;
  collected.m_Audio = &audio;
  collected.m_UpdatedSfxEvent = {"Play_Brick"};
  hud.SetActive(true);
  Frames(1);
  EXPECT_EQ(text.GetText(), "7");
  collection.onResourceCollected.Invoke({{1.0f, 0.0f, 2.0f}, 3});
  // Ten frames give the three particles time to arrive; the count moves with the arrivals.
  Frames(10);
  EXPECT_EQ(display.Resources(), 10);
  EXPECT_EQ(text.GetText(), "10");
  EXPECT_EQ(audio.PostedCount("Play_Brick"), 3u);
  collection.onResourceCollected.Invoke({{1.0f, 0.0f, 2.0f}, 2});
  hud.SetActive(false);  // the increments still in flight happen at once
  EXPECT_EQ(display.Resources(), 12);
  collection.onResourceCollected.Invoke({{1.0f, 0.0f, 2.0f}, 2});  // unsubscribed
  // With the subscription gone, the last event reaches no spawner, so no arrival callback is left
  // queued.
  EXPECT_EQ(spawner->PendingCallbacks(), 0u);
}

TEST(EarnedResourcesDisplayTest, SeveralIncrementsInOneFrameGiveOneLabelAndOneBounce) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Counter");
  auto& text = go.AddComponent<engine::ui::Text>();
  auto& animator = go.AddComponent<engine::anim::Animator>();
  animator.LoadController(nlohmann::json::parse(R"({
    "parameters": [{"name": "Bounce", "type": "trigger"}],
    "states": [{"name": "Idle", "loop": true}, {"name": "Bounce", "length": 0.2}],
    "transitions": [{"from": "Any", "to": "Bounce", "conditions": [{"parameter": "Bounce"}]}]})"));
  auto& display = go.AddComponent<EarnedResourcesDisplay>();
  display.m_Text = engine::Handle<engine::ui::Text>(text);
  display.m_Animator = engine::Handle<engine::anim::Animator>(animator);
  for (int i = 0; i < 3; ++i) display.IncrementValue();
  // Clearing the label after the increments shows that the text "3" is written by the frame.
  text.SetText("");
  loop.Frame(0.016f);
  EXPECT_EQ(text.GetText(), "3");
  EXPECT_TRUE(animator.Machine().IsTriggerSet("Bounce"));
  // The trigger is still pending after the frame, so it is reset by hand; otherwise the next check
  // would see the old bounce instead of a new one.
  animator.ResetTrigger("Bounce");
  text.SetText("");
  loop.Frame(0.016f);  // nothing new: no label write, no bounce
  EXPECT_EQ(text.GetText(), "");
  EXPECT_FALSE(animator.Machine().IsTriggerSet("Bounce"));
}

TEST(CoinsDisplayTest, FormatsTheAmountAndFollowsTheBalance) {
  game::InMemoryCurrencyManager coins(1500);  // a service: outlives the scene
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Coins");
  go.SetActive(false);
  auto& text = go.AddComponent<engine::ui::Text>();
  auto& display = go.AddComponent<ReactiveCoinsDisplay>();
  display.m_AmountDisplay = engine::Handle<engine::ui::Text>(text);
  display.m_CurrencyManager = &coins;
  go.SetActive(true);
  EXPECT_EQ(text.GetText(), "$1500");
  coins.AddCoins(25);
  EXPECT_EQ(text.GetText(), "$1525");
  display.m_Formatting = "";
  display.SetAmount(1500);
  EXPECT_EQ(text.GetText(), "1500");
  // Counts on from the amount on display, 1500, and not from the balance of 1525, which gives
  // 1507.
  display.IncrementDisplayedAmount(7);
  EXPECT_EQ(text.GetText(), "1507");
  EXPECT_EQ(coins.Coins(), 1525);  // the display never moves the balance
}

TEST(UiCounterTest, WritesTheValueInItsFormat) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Counter");
  auto& text = go.AddComponent<engine::ui::Text>();
  auto& counter = go.AddComponent<UiCounter>();
  counter.m_CounterLabel = engine::Handle<engine::ui::Text>(text);
  counter.SetValue(3);
  EXPECT_EQ(text.GetText(), "x3");
  // A string goes to the label as it is, without the "x" prefix, and leaves the numeric Value at
  // 3.
  counter.SetValue(std::string("MAX"));
  EXPECT_EQ(text.GetText(), "MAX");
  EXPECT_EQ(counter.Value, 3);
}

// The sprite changes on crossing between full and not full, not on each call: 0.4 keeps "start",
// 1.2 is clamped to 1 and sets "full", and 0.5 sets "partial". The followed anchor moves with the
// fill, to x = 0.4 for 0.4.
TEST(ProgressBarTest, ClampsFollowsTheEdgeAndSwapsSpritesOnce) {
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Bar");
  auto& fill = go.AddComponent<engine::ui::Image>();
  auto& follow = engine::ui::EnsureRectTransform(go.CreateChild("Follow"));
  auto& bar = go.AddComponent<ProgressBarWithFollowProgress>();
  bar.m_FillProgressImage = engine::Handle<engine::ui::Image>(fill);
  bar.m_Follow = engine::Handle<engine::ui::RectTransform>(follow);
  bar.m_FullProgressSprite = "full";
  bar.m_NotFullProgressSprite = "partial";
  fill.SetSprite("start");
  bar.SetProgress(0.4f);
  EXPECT_EQ(fill.Sprite(), "start");
  EXPECT_FLOAT_EQ(follow.AnchorMax().x, 0.4f);
  bar.SetProgress(1.2f);
  EXPECT_FLOAT_EQ(fill.FillAmount(), 1.0f);
  EXPECT_EQ(fill.Sprite(), "full");
  // A marker: a second swap at full progress would overwrite it with "full".
  fill.SetSprite("x");
  bar.SetProgress(1.0f);  // still full: unchanged
  EXPECT_EQ(fill.Sprite(), "x");
  bar.SetProgress(0.5f);
  EXPECT_EQ(fill.Sprite(), "partial");
}

}  // namespace
}  // namespace home
