// The reward track built in code: each step's indicator and bar against the tier reached, the
// slots' claim (only reached and unclaimed, never on a display-only track), the celebration at
// the last tier and a rebuild that replaces the steps.

#include <gtest/gtest.h>

#include <map>
#include <utility>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "season/season_reward_track_screen.h"

namespace season {
namespace {

// Drives a real reward track over an in-memory season source and checks what its steps, slots and
// celebration show. The fixture builds the track once per test; a test then sets the source's
// public fields and has the track recreate its steps, so the fields must be set before that call.
// A press on a slot's button ends in the source's claimed map, which the source reads back to
// decide what can still be claimed. The animation tests recreate the steps from an earlier tier
// and run frames until the track stops animating.
struct Coins final : game::SimpleRewardConfig<game::ERewardConfigType::Coins> {
  explicit Coins(int amount) : SimpleRewardConfig("Rewards.CoinsRewardConfig, Rewards", amount) {}
};

// Three tiers of 10, 20 and 30 points.
class FakeTrackSource final : public ISeasonTrackSource {
 public:
  // Free rewards are 100, 200 and 300 and premium ones 1000, 2000 and 3000, so an amount alone
  // tells which tier and which slot it came from.
  FakeTrackSource() {
    for (int tier = 1; tier <= 3; ++tier) {
      SeasonStepConfig step;
      step.m_Tier = tier;
      step.m_Points = 10 * tier;
      step.m_RewardConfig.m_Reward = std::make_shared<Coins>(100 * tier);
      step.m_PremiumRewardConfig.m_Reward = std::make_shared<Coins>(1000 * tier);
      step.m_PremiumRewardConfig.m_Premium = true;
      list.m_SeasonSteps.push_back(std::move(step));
    }
  }
  std::int32_t CurrentRewardTier() const override { return tier; }
  // Stars tiers count on top of the reward tier: tier 3 with one stars tier gives 4, above the
  // maximum of 3.
  std::int32_t CurrentReachedTier() const override { return tier + starsTiers; }
  std::int32_t MaxRewardTier() const override { return 3; }
  std::int32_t PlayerSeasonPoints() const override { return points; }
  std::int32_t GetSeasonPointsForTier(std::int32_t t) const override { return t <= 3 ? 10 * t : 32; }
  const SeasonRewardListConfig& RewardListConfig() const override { return list; }
  bool IsRewardClaimed(std::int32_t t, bool premium) const override { return claimed.count({t, premium}) > 0; }
  // Goes by the reward tier alone, without stars tiers, and treats the free and premium rewards of
  // a tier as separate claims.
  bool CanBeClaimed(std::int32_t t, const SeasonRewardConfig& c) const override {
    return t <= tier && !IsRewardClaimed(t, c.m_Premium);
  }
  void ClaimReward(std::int32_t t, const SeasonRewardConfig& c) override {
    claimed.insert({{t, c.m_Premium}, c.m_Reward->Amount()});
  }

  SeasonRewardListConfig list;
  int tier = 0;
  int starsTiers = 0;
  int points = 0;
  std::map<std::pair<int, bool>, int> claimed;
};

class RewardTrackScreenTest : public ::testing::Test {
 protected:
  RewardTrackScreenTest() {
    engine::log::SetConsoleEnabled(false);
    root = &loop.Scenes().CreateGameObject("Screens");
    track = &SeasonRewardProgress::Build(*root, source);
  }
  void Show(bool interactive = true) {
    // Passing the source's own tier and points as the starting state leaves no progress to play,
    // so the steps take their final look at once.
    track->CreateRewardProgress(interactive, source.tier, source.points);
    track->RefreshCelebration();
    loop.Frame(1.0f / 60.0f);
  }
  // ActiveSelf reads the button object's own flag, so an inactive parent would not change the
  // answer.
  static bool ButtonShown(const SeasonRewardSlot& slot) {
    const engine::ui::Button* b = slot.CollectButton();
    return b->GetGameObject().ActiveSelf() && b->IsInteractable();
  }

  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  FakeTrackSource source;
  SeasonRewardProgress* track = nullptr;
};

TEST_F(RewardTrackScreenTest, StepsShowTheirLookAndBarAgainstTheTierReached) {
  source.tier = 2;
  source.points = 15;  // half of tier 3's 30
  Show();
  struct Case {
    StepIndicator look;
    float height;
    bool bar;
  };
  // Indexed by step. With tier 2 reached, steps 0 and 1 are passed and full, step 2 carries the
  // bar towards tier 3 (15 / 30 = 0.5), and step 3 is still ahead.
  const Case cases[] = {{StepIndicator::On, SeasonRewardStep::kMaxHeight, true},
                        {StepIndicator::On, SeasonRewardStep::kMaxHeight, true},
                        {StepIndicator::Current, SeasonRewardStep::kMaxHeight / 2, true},
                        {StepIndicator::Off, 0.0f, false}};
  const auto& steps = track->Steps();
  // The start step at tier 0 comes before the three tiers. A different count must stop the test
  // here, because the loop indexes the four cases by step.
  ASSERT_EQ(steps.size(), 4u);
  for (std::size_t i = 0; i < steps.size(); ++i) {
    EXPECT_EQ(steps[i]->Tier(), static_cast<int>(i));
    EXPECT_EQ(steps[i]->Indicator(), cases[i].look) << i;
    EXPECT_FLOAT_EQ(steps[i]->BarHeight(), cases[i].height) << i;
    EXPECT_EQ(steps[i]->BarVisible(), cases[i].bar) << i;
  }
  EXPECT_EQ(steps[3]->StepNumber()->GetColor().r, SeasonRewardStep::kPendingColor.r);
  // The current step's number already has the reached colour; only the step ahead is pending.
  EXPECT_EQ(steps[2]->StepNumber()->GetColor().r, SeasonRewardStep::kReachedColor.r);
  EXPECT_EQ(track->IndicatedStep(), steps[2]);
  // The start step has no rewards to show.
  EXPECT_FALSE(steps[0]->Reward()->GetGameObject().ActiveSelf());
}

TEST_F(RewardTrackScreenTest, OnlyReachedUnclaimedSlotsClaimAndThenShowTheCheck) {
  source.tier = 1;
  Show();
  // Taken after Show because a rebuild replaces the steps, so these references must not be used
  // past another one.
  SeasonRewardSlot& reached = *track->Steps()[1]->PremiumReward();
  SeasonRewardSlot& ahead = *track->Steps()[2]->Reward();
  EXPECT_FALSE(ButtonShown(ahead));
  EXPECT_FALSE(ahead.IsClaimable());
  EXPECT_EQ(ahead.Background()->GetColor().r, SeasonRewardSlot::kRewardsBgUnreached.r);
  ASSERT_TRUE(ButtonShown(reached));
  EXPECT_FALSE(reached.Check()->ActiveSelf());
  EXPECT_EQ(reached.Amount()->GetText(), "1000");

  reached.CollectButton()->onClick.Invoke();
  // Comparing the whole map also proves that the free reward of tier 1 was left alone.
  EXPECT_EQ(source.claimed, (std::map<std::pair<int, bool>, int>{{{1, true}, 1000}}));
  EXPECT_TRUE(reached.Check()->ActiveSelf());
  EXPECT_FALSE(ButtonShown(reached));
  // A second press of a stale binding claims nothing more.
  reached.ClaimReward();
  EXPECT_EQ(source.claimed.size(), 1u);
}

TEST_F(RewardTrackScreenTest, ADisplayOnlyTrackNeverOffersAClaim) {
  // Every tier is reached and nothing is claimed, so the hidden buttons can only come from the
  // display-only flag.
  source.tier = 3;
  Show(false);
  for (const SeasonRewardStep* step : track->Steps()) {
    if (step->Tier() == 0) continue;
    EXPECT_TRUE(step->Reward()->IsClaimable());
    EXPECT_FALSE(ButtonShown(*step->Reward()));
  }
}

TEST_F(RewardTrackScreenTest, TheCelebrationShowsOnlyAtTheLastTier) {
  struct Case {
    int tier;
    int stars;
    bool shown;
  };
  // One track goes through all three cases in order, so the last one also checks that a
  // celebration already showing is switched off again.
  for (const Case c : {Case{2, 0, false}, Case{3, 0, true}, Case{3, 1, false}}) {
    source.tier = c.tier;
    source.starsTiers = c.stars;
    Show();
    EXPECT_EQ(track->Celebration()->ActiveSelf(), c.shown) << c.tier << "+" << c.stars;
    // A rebuild replaces the steps rather than adding to them.
    EXPECT_EQ(track->Steps().size(), 4u);
  }
}

}  // namespace
}  // namespace season

namespace season {
namespace {

TEST_F(RewardTrackScreenTest, TheProgressSinceTheLastShowingFillsEachNewStepThenTheCurrentOne) {
  Show();  // seen at tier 0 with no points
  source.tier = 2;
  source.points = 15;
  // The steps are first built as they were last seen, at tier 0 with no points, and the animation
  // then starts from those same values. Building from the current tier would leave the bars
  // already filled.
  track->CreateRewardProgress(true, 0, 0);
  track->AnimateProgress(0, 0, {});
  const auto& steps = track->Steps();
  EXPECT_TRUE(track->IsAnimating());
  EXPECT_EQ(steps[1]->Indicator(), StepIndicator::Off);
  EXPECT_FLOAT_EQ(steps[0]->BarHeight(), 0.0f);
  // Two steps of 0.5 s and a half bar of 0.25 s, well within 2 s.
  for (int i = 0; i < 120 && track->IsAnimating(); ++i) loop.Frame(1.0f / 60.0f);
  // The loop also gives up after 120 frames, so this tells a finished animation from one that ran
  // out of time.
  EXPECT_FALSE(track->IsAnimating());
  EXPECT_FLOAT_EQ(steps[0]->BarHeight(), SeasonRewardStep::kMaxHeight);
  EXPECT_FLOAT_EQ(steps[1]->BarHeight(), SeasonRewardStep::kMaxHeight);
  EXPECT_NEAR(steps[2]->BarHeight(), SeasonRewardStep::kMaxHeight / 2, 1e-3f);
  EXPECT_EQ(steps[1]->Indicator(), StepIndicator::On);
  EXPECT_EQ(steps[2]->Indicator(), StepIndicator::Current);
  EXPECT_EQ(track->IndicatedStep(), steps[2]);
}

TEST_F(RewardTrackScreenTest, ReachingTheLastTierPlaysTheUnlockThenTheCelebration) {
  Show();
  source.tier = 3;
  // Starting from tier 1 leaves tiers 2 and 3 to unlock.
  track->CreateRewardProgress(true, 1, 0);
  track->AnimateProgress(1, 0, {});
  // The source already reports the last tier here, yet the celebration has to wait for the unlock
  // to finish.
  EXPECT_FALSE(track->Celebration()->ActiveSelf());
  for (int i = 0; i < 120 && track->IsAnimating(); ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_TRUE(track->Celebration()->ActiveSelf());
  // With no further tier to fill towards, the indicator rests on the last step.
  EXPECT_EQ(track->IndicatedStep(), track->Steps()[3]);
}

}  // namespace
}  // namespace season
