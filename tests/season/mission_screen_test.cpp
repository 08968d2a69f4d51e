// The daily missions screen: set-up and refresh, the claim buttons, the claim sequence (its
// order of claim, save and grant, its beats, the doubled claim), skips and the renewal.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "foundation/localization/i_localization.h"
#include "foundation/tasks/i_condition_base.h"
#include "foundation/tasks/serializable_conditions.h"
#include "foundation/ui/ui_clips.h"
#include "season/mission_screen.h"
#include "tests/season/goals_test_fakes.h"

namespace season {
namespace {

using test_support::FakeMissionManager;
using test_support::FakeRewards;
using test_support::Journal;

class MissionScreenTest : public ::testing::Test {
 protected:
  MissionScreenTest() {
    engine::log::SetConsoleEnabled(false);
    root = &loop.Scenes().CreateGameObject("Screens");
    missions.Add(1, 5);
    missions.Add(2, 5);
    missions.Add(3, 5);
  }
  MissionScreen& Open() {
    MissionScreen::Dependencies deps;
    deps.missionManager = &missions;
    deps.rewardsManager = &rewards;
    deps.callToAction = callToAction;
    screen = &MissionScreen::Build(*root, deps);
    screen->SetActive(true);
    loop.Frame(kDt);
    return *screen;
  }
  int FramesUntil(const std::string& entry, int limit = 400) {
    for (int i = 1; i <= limit; ++i) {
      loop.Frame(kDt);
      if (std::find(journal.begin(), journal.end(), entry) != journal.end()) return i;
    }
    return -1;
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) loop.Frame(kDt);
  }
  bool ClaimOn() const { return screen->ClaimButton()->IsInteractable(); }
  bool RvOn() const { return screen->ClaimRvButton()->ActiveSelf(); }

  static constexpr float kDt = 1.0f / 60.0f;
  Journal journal;
  FakeMissionManager missions{journal};
  FakeRewards rewards{journal};
  engine::FrameLoop loop;
  engine::GameObject* root = nullptr;
  MissionScreen* screen = nullptr;
  MissionCallToAction callToAction;
};

// A condition that holds while `met` says so, stored as a card to use or as not losing.
class FakeCondition final : public foundation::IConditionBase {
 public:
  FakeCondition(bool& met, int cardId) : m_Met(met), m_CardId(cardId) {}
  bool IsFulfilled() override { return m_Met; }
  std::string DescriptionParameter() override { return ""; }
  std::shared_ptr<foundation::SerializableCondition> ToSerializable() const override {
    if (m_CardId < 0) return std::make_shared<foundation::SerializableDontLoseCondition>();
    return std::make_shared<foundation::SerializableConditionUseCard>(m_CardId);
  }

 private:
  bool& m_Met;
  int m_CardId;
};

TEST_F(MissionScreenTest, SetUpShowsTheRowsTheGlobalRewardAndTheTimeLeft) {
  missions.At(0).amount = 2;
  Open();
  EXPECT_EQ(screen->Widgets()[0].Get()->Title()->GetText(), "Defeat enemies");
  Frames(30);
  EXPECT_FLOAT_EQ(screen->Widgets()[0].Get()->ProgressFill()->FillAmount(), 0.4f);
  EXPECT_EQ(screen->GlobalReward()->RewardText()->GetText(), "2,000");
  EXPECT_EQ(screen->RemainingTimeText()->GetText(), "03:25:07");
  EXPECT_FALSE(ClaimOn());
  EXPECT_FALSE(RvOn());
}

TEST_F(MissionScreenTest, ClaimButtonsFollowWhatCanBeClaimed) {
  Open();
  EXPECT_FALSE(ClaimOn());
  missions.At(1).amount = 5;
  screen->SetActive(false);
  screen->SetActive(true);
  EXPECT_TRUE(ClaimOn());
  EXPECT_TRUE(RvOn());
  EXPECT_EQ(screen->Widgets()[1].Get()->Trigger(), MissionWidget::RewardAvailable);
}

TEST_F(MissionScreenTest, EachMissionIsClaimedAndStoredBeforeItsRewardAndTakesThreeBeats) {
  missions.At(0).amount = 5;
  missions.At(2).amount = 5;
  Open();
  screen->ClaimRewards();
  ASSERT_GE(journal.size(), 3u);
  EXPECT_EQ((std::vector<std::string>(journal.begin(), journal.begin() + 3)),
            (std::vector<std::string>{"claim 1", "save", "grant 100 x1"}));
  EXPECT_FALSE(ClaimOn());
  const int frames = FramesUntil("claim 3");
  // Three half-second beats at 60 frames a second.
  EXPECT_GE(frames, 89);
  EXPECT_LE(frames, 92);
  EXPECT_EQ(screen->Markers()[0].Get()->Trigger(), "Complete");
  EXPECT_EQ(screen->Markers()[1].Get()->Trigger(), "Idle");
  FramesUntil("tracked 1,3,");
  EXPECT_FLOAT_EQ(screen->GlobalReward()->Progress(), 2.0f / 3.0f);
  EXPECT_EQ(screen->Markers()[1].Get()->Trigger(), "Complete");
  EXPECT_EQ(std::count(journal.begin(), journal.end(), "global taken"), 0);
  Frames(2);
  EXPECT_FALSE(ClaimOn());
}

// The claim beat is the row's own clip: the row swells and settles, and the sequence goes on at
// the clip's end: an animator held still holds it.
TEST_F(MissionScreenTest, TheClaimBeatIsTheRowsClipAndItsEndMovesTheClaimOn) {
  missions.At(0).amount = 5;
  missions.At(2).amount = 5;
  Open();
  screen->ClaimRewards();
  MissionWidget& row = *screen->Widgets()[0].Get();
  for (int i = 0; i < 120 && row.Trigger() != MissionWidget::ClaimRewardTrigger; ++i) Frames(1);
  ASSERT_EQ(row.Trigger(), MissionWidget::ClaimRewardTrigger);
  Frames(10);
  EXPECT_GT(row.GetTransform().LocalScale().x, 1.05f) << "the row stood still";
  auto* clips = row.GetGameObject().GetComponent<foundation::UiClips>();
  ASSERT_NE(clips, nullptr);
  clips->GetAnimator()->SetSpeed(0.0f);
  EXPECT_EQ(FramesUntil("claim 3", 180), -1) << "the next mission came before the clip's end";
  clips->GetAnimator()->SetSpeed(1.0f);
  EXPECT_GT(FramesUntil("claim 3", 120), 0);
  EXPECT_FLOAT_EQ(row.GetTransform().LocalScale().x, 1.0f);
}

TEST_F(MissionScreenTest, TheLastMissionThroughAVideoDoublesItAndTheGlobalReward) {
  missions.At(0).amount = 5;
  missions.At(0).claimed = true;
  missions.At(1).amount = 5;
  missions.At(1).claimed = true;
  missions.At(2).amount = 5;
  Open();
  EXPECT_TRUE(ClaimOn());
  screen->ClaimRewardsRv();
  ASSERT_GT(FramesUntil("global 4000 rv"), 0);
  // Marked taken before the coins go: never granted twice.
  const auto taken = std::find(journal.begin(), journal.end(), "global taken");
  const auto coins = std::find(journal.begin(), journal.end(), "global 4000 rv");
  EXPECT_LT(taken, coins);
  EXPECT_NE(std::find(journal.begin(), journal.end(), "grant 300 x2"), journal.end());
  EXPECT_EQ(screen->Widgets()[2].Get()->Trigger(), MissionWidget::ClaimRewardRV);
  Frames(40);
  EXPECT_TRUE(screen->GlobalReward()->IsClaimed);
  EXPECT_EQ(screen->GlobalReward()->Trigger(), "Claimed");
  EXPECT_FALSE(ClaimOn());
}

TEST_F(MissionScreenTest, EverythingClaimedShowsTheGlobalRewardClaimedAndNoClaim) {
  for (std::size_t i = 0; i < 3; ++i) {
    missions.At(i).amount = 5;
    missions.At(i).claimed = true;
  }
  missions.globalTaken = true;
  Open();
  EXPECT_TRUE(screen->GlobalReward()->IsClaimed);
  EXPECT_EQ(screen->GlobalReward()->Trigger(), "Claimed");
  EXPECT_FALSE(ClaimOn());
  EXPECT_FALSE(RvOn());
}

// The bar and the amount riding on it move to the mission's progress over half a second,
// easing in; the same progress again does not move them.
TEST_F(MissionScreenTest, TheBarAndItsAmountRideToTheProgressEasingIn) {
  Open();
  MissionWidget& row = *screen->Widgets()[0].Get();
  missions.At(0).amount = 2;
  row.RefreshProgress(missions.At(0));
  auto amountX = [&row] {
    return row.ProgressAmountText()->GetGameObject().GetComponent<engine::ui::RectTransform>()->AnchoredPosition().x;
  };
  Frames(15);  // a quarter of a second in: in-sine gives 1 - cos(pi/4) of the way
  const float way = 1.0f - std::cos(3.14159265f / 4.0f);
  EXPECT_NEAR(row.ProgressFill()->FillAmount(), 0.4f * way, 0.01f);
  const float x0 = MissionWidget::kAmountPositionRange[0];
  const float x1 = MissionWidget::kAmountPositionRange[1];
  EXPECT_NEAR(amountX(), x0 + (x1 - x0) * 0.4f * way, 2.0f);
  EXPECT_EQ(row.ProgressAmountText()->GetText(), "2");
  Frames(30);
  EXPECT_FLOAT_EQ(row.ProgressFill()->FillAmount(), 0.4f);
  EXPECT_FLOAT_EQ(amountX(), x0 + (x1 - x0) * 0.4f);
  EXPECT_FALSE(row.IsAnimatingProgress());
  row.RefreshProgress(missions.At(0));
  EXPECT_FALSE(row.IsAnimatingProgress()) << "nothing new to show";
  missions.At(0).amount = 5;
  row.RefreshProgress(missions.At(0));
  EXPECT_TRUE(row.IsAnimatingProgress());
  Frames(31);
  EXPECT_FLOAT_EQ(row.ProgressFill()->FillAmount(), 1.0f);
  EXPECT_EQ(row.Trigger(), MissionWidget::RewardAvailable);
}

// The skip button asks first; the skip replaces that row's mission only, and the row shows the
// new mission from an empty bar, not the one it replaced.
TEST_F(MissionScreenTest, ASkipReplacesOnlyThatRow) {
  missions.At(1).amount = 2;
  Open();
  Frames(40);
  MissionWidget& row = *screen->Widgets()[1].Get();
  ASSERT_FLOAT_EQ(row.ProgressFill()->FillAmount(), 0.4f);
  row.SkipButton()->Click();
  EXPECT_EQ(row.Trigger(), MissionWidget::SkipIn);
  EXPECT_TRUE(row.SkipChoice()->ActiveSelf());
  EXPECT_EQ(journal, std::vector<std::string>{}) << "asked, not skipped";
  row.SkipConfirmButton()->Click();
  EXPECT_EQ(journal, (std::vector<std::string>{"replace 1"}));
  EXPECT_EQ(missions.DailyMissions()[1]->SettingsId(), 91);
  EXPECT_EQ(row.MissionIndex(), 1);
  EXPECT_EQ(missions.DailyMissions()[0]->SettingsId(), 1);
  EXPECT_FLOAT_EQ(row.ProgressFill()->FillAmount(), 0.0f);
  EXPECT_EQ(row.ProgressAmountText()->GetText(), "0");
}

// The first unmet condition shows in the reward's place: a card to use as an equip button that
// selects the card and, the condition met, gives the reward back; any other as the area alone.
TEST_F(MissionScreenTest, AnUnmetConditionShowsItsCallToActionInsteadOfTheReward) {
  bool holds = true;
  bool cardInUse = false;
  std::vector<int> selected;
  foundation::InMemoryLocalization texts;
  texts.Set(MissionWidget::kEquipButtonKey, "USE IT");
  callToAction.localization = &texts;
  callToAction.selectCard = [&](int cardId) {
    selected.push_back(cardId);
    cardInUse = true;
  };
  missions.At(0).conditions = {std::make_shared<FakeCondition>(holds, -1),
                               std::make_shared<FakeCondition>(cardInUse, 17)};
  missions.At(1).conditions = {std::make_shared<FakeCondition>(cardInUse, 17)};
  missions.At(2).amount = 5;  // reward available: no call to action, whatever the conditions
  missions.At(2).conditions = {std::make_shared<FakeCondition>(cardInUse, 17)};
  Open();
  MissionWidget& first = *screen->Widgets()[0].Get();
  MissionWidget& second = *screen->Widgets()[1].Get();
  MissionWidget& third = *screen->Widgets()[2].Get();
  EXPECT_TRUE(first.CallToActionRoot()->ActiveSelf());
  EXPECT_FALSE(first.RewardChildren()->ActiveSelf());
  EXPECT_EQ(first.CallToActionLabel()->GetText(), "USE IT");
  EXPECT_TRUE(third.RewardChildren()->ActiveSelf());
  EXPECT_FALSE(third.CallToActionRoot()->ActiveSelf());

  first.CallToActionButton()->Click();
  EXPECT_EQ(selected, std::vector<int>{17});
  EXPECT_FALSE(first.CallToActionRoot()->ActiveSelf());
  EXPECT_TRUE(first.RewardChildren()->ActiveSelf());

  // The other unmet condition shows the area with nothing bound to it.
  holds = false;
  second.RefreshCallToAction(*missions.DailyMissions()[1]);
  EXPECT_FALSE(second.CallToActionRoot()->ActiveSelf()) << "its card is in use now";
  first.RefreshCallToAction(*missions.DailyMissions()[0]);
  EXPECT_TRUE(first.CallToActionRoot()->ActiveSelf());
  EXPECT_EQ(first.CallToActionLabel()->GetText(), "USE IT") << "left as it was";
  first.CallToActionButton()->Click();
  EXPECT_EQ(selected, std::vector<int>{17}) << "no action";
}

TEST_F(MissionScreenTest, ARenewalSetsTheScreenUpAgainAtTheEndOfTheFrame) {
  missions.At(0).amount = 5;
  missions.At(0).claimed = true;
  Open();
  EXPECT_EQ(screen->Markers()[0].Get()->Trigger(), "Complete");
  missions.missions.clear();
  missions.Add(4, 5);
  missions.Add(5, 5);
  missions.Add(6, 5);
  missions.OnMissionsReset.Invoke();
  loop.Frame(kDt);
  EXPECT_EQ(screen->Markers()[0].Get()->Trigger(), "Idle");
  EXPECT_FLOAT_EQ(screen->GlobalReward()->Progress(), 0.0f);
}

TEST_F(MissionScreenTest, NoMissionsIsLoggedAndShowsNothingNew) {
  missions.missions.clear();
  engine::log::Capture log;
  Open();
  EXPECT_TRUE(log.Contains("No missions available"));
  EXPECT_FALSE(ClaimOn());
}

}  // namespace
}  // namespace season
