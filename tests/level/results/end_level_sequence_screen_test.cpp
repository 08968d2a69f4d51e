// The end-of-level sequence screen: its two routines, the bar filled by the base's resources,
// and a hide that waits for the coin flights it started and never for ever.

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "home/i_diorama_progress.h"
#include "level/hud/hud_widgets.h"
#include "level/results/end_level_sequence_screen.h"
#include "level/rewards/end_level_sequence_rewards_collector.h"
#include "level/rewards/gameplay_rewards_manager.h"
#include "tests/support/scripted_random.h"

namespace level {
namespace {

struct Resources final : home::IDioramaResourceCollection {
  int CollectedResources() const override { return 0; }
};

class EndSequenceScreenTest : public ::testing::Test {
 protected:
  EndSequenceScreenTest() {
    engine::log::SetConsoleEnabled(false);
    random.ranges = {0, 1, 2, 3};
    engine::GameObject& hud = loop.Scenes().CreateGameObject("Coins");
    coins = &hud.AddComponent<EarnedCoinsDisplay>();
    engine::GameObject& go = loop.Scenes().CreateGameObject("EndLevelSequenceScreen");
    go.SetActive(false);
    screen = &go.AddComponent<EndLevelSequenceScreen>();
    screen->SetServices(&collector, &rewards, &resources, nullptr, coins);
    screen->InitScreen();
  }

  // Opens the screen; true once the sequence ended.
  void Open(bool baseProtected) {
    screen->Open(std::make_shared<EndLevelSequencePropperties>(baseProtected, [this] { ended = true; }),
                 nullptr);
  }
  // Seconds until the hide's callback, or -1 within a minute.
  float SecondsToHide() {
    bool hidden = false;
    screen->Hide([&] { hidden = true; });
    for (int frame = 1; frame <= 1200; ++frame) {
      loop.Frame(0.05f);
      if (hidden) return 0.05f * static_cast<float>(frame);
    }
    return -1.0f;
  }
  void Run(float seconds) {
    for (float t = 0; t < seconds; t += 0.05f) loop.Frame(0.05f);
  }
  void Collect(int amount) {
    resources.onResourceCollected.Invoke({{}, amount, home::ResourceCollectionSource::DioramaObstacle});
    loop.Frame(0.05f);
  }

  engine::FrameLoop loop;
  test_support::ScriptedRandom random;
  GameplayRewardsManager rewards{nullptr, nullptr, nullptr, {}};
  Resources resources;
  EndNewLevelSequenceRewardsCollector collector{{}, nullptr, &rewards, &random};
  EarnedCoinsDisplay* coins = nullptr;
  EndLevelSequenceScreen* screen = nullptr;
  bool ended = false;
};

TEST_F(EndSequenceScreenTest, AShieldedBaseEndsTheSequenceAfterTheInterruption) {
  collector.InitRewards(ERewardMode::DioramaShield);
  Open(true);
  EXPECT_FALSE(screen->HasRewards());
  Run(0.9f);
  EXPECT_FALSE(ended);
  Run(0.2f);
  EXPECT_TRUE(ended);
  Collect(300);  // its resources move no bar
  EXPECT_FLOAT_EQ(screen->BarFill(), 0.0f);
  EXPECT_NEAR(SecondsToHide(), 1.0f, 0.1f);  // 0.5 s and the widget's 0.5 s
}

TEST_F(EndSequenceScreenTest, ResourcesFillTheBarAndTheHideWaitsForTheCoinsFlight) {
  collector.InitRewards(ERewardMode::Diorama);
  Open(false);
  EXPECT_TRUE(screen->HasRewards());
  Collect(100);
  EXPECT_FLOAT_EQ(screen->BarFill(), 0.5f);
  Run(3.1f);
  EXPECT_TRUE(ended);
  Collect(100);  // the bar completes: 250 coins fly to the counter
  EXPECT_EQ(screen->CompletedBars(), 1);
  EXPECT_TRUE(screen->IsCollectingRewards());
  const float hide = SecondsToHide();
  EXPECT_GE(hide, 2.0f);  // 1 s for the last resources, 0.5 s, the widget's 0.5 s
  EXPECT_LT(hide, 3.0f);
  EXPECT_EQ(coins->ShownCoins(), 250);
}

TEST_F(EndSequenceScreenTest, APaymentTooSmallToFlyIsNotWaitedFor) {
  EndNewLevelSequenceRewardsCollector small({20, 5}, nullptr, &rewards, &random);
  screen->SetServices(&small, &rewards, &resources, nullptr, coins);
  small.InitRewards(ERewardMode::Diorama);
  Open(false);
  Collect(20);  // 5 coins: fewer than the counter's bursts, so none flies
  EXPECT_FALSE(screen->IsCollectingRewards());
  EXPECT_EQ(coins->ShownCoins(), 5);
  EXPECT_NEAR(SecondsToHide(), 2.0f, 0.1f);
}

TEST_F(EndSequenceScreenTest, AFlightThatNeverLandsEndsTheWaitWithAnError) {
  engine::log::Capture capture;
  coins->m_FlightSeconds = 1000.0f;  // the coins never arrive
  screen->m_CollectTimeout = 2.0f;
  collector.InitRewards(ERewardMode::Diorama);
  Open(false);
  Collect(200);
  EXPECT_TRUE(screen->IsCollectingRewards());
  const float hide = SecondsToHide();
  EXPECT_GT(hide, 3.0f);
  EXPECT_LT(hide, 4.5f);
  EXPECT_EQ(capture.Count("reward animations did not end"), 1u);
}

}  // namespace
}  // namespace level
