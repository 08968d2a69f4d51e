// What a player does on the season screen past the plain claims: the star machine's stars tiers
// past the last tier, a season mission skipped, the missions' claim doubled by a rewarded video,
// the rotation countdown, and the reward track scrolling inside its view.

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/animator.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "foundation/adverts/i_advertising.h"
#include "foundation/ui/ui_clips.h"
#include "game/rewards/i_rewards_emitter.h"
#include "season/mission_screen.h"
#include "season/season_pre_season_screen.h"
#include "season/season_reward_track_screen.h"
#include "season/season_screen.h"
#include "season/seasons_data.h"
#include "tests/season/season_pass_fixture.h"

namespace season {
namespace {

using test_support::At;
using test_support::FakeMission;
using Type = SeasonMissionsContainerType;

// The answer of a video comes later, as the real networks give it; the test says when.
class LaterAdverts final : public foundation::IAdvertising {
 public:
  bool IsRewardedVideoAvailable() const override { return available; }
  void ShowRewardedVideo(const std::string& placement, std::function<void(bool)> onFinished) override {
    placements.push_back(placement);
    pending = std::move(onFinished);
  }
  bool IsInterstitialAvailable() const override { return false; }
  bool IsInterstitialCpmHigher() const override { return false; }
  void ShowInterstitial(const std::string&) override {}
  void Answer(bool watched) {
    auto answer = std::move(pending);
    pending = nullptr;
    if (answer) answer(watched);
  }

  bool available = true;
  std::vector<std::string> placements;
  std::function<void(bool)> pending;
};

// Reward particles as asked for: kind, amount and where from.
class RecordingEmitter final : public game::IRewardsEmitter {
 public:
  struct Emission {
    game::ERewardConfigType type;
    int amount;
    engine::Vector3 from;
  };
  void AddListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  void RemoveListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
  void EmitParticles(const game::IRewardConfig& config, engine::Vector3 position, Callback, Callback) override {
    emitted.push_back({config.RewardType(), config.Amount(), position});
  }
  void EmitParticles(game::ERewardConfigType type, int amount, engine::Vector3 position, Callback, Callback) override {
    emitted.push_back({type, amount, position});
  }
  std::vector<Emission> emitted;
};

class SeasonScreenActionsTest : public test_support::SeasonPassTest {
 protected:
  // March: three tiers of 10 points; the first stars tier costs 12, each next one 2 more.
  SeasonScreen& Open() {
    if (!pass) {
      Make();
      Join(At(2027, 3, 19, 20));
    }
    SeasonScreenDependencies dependencies;
    dependencies.advertising = &adverts;
    dependencies.rewardsEmitter = withEmitter ? &emitter : nullptr;
    screen = &SeasonScreen::Build(loop.Scenes().CreateGameObject("Bar"), *pass, dependencies);
    screen->SetActive(true);
    Settle();
    return *screen;
  }
  void Settle() {
    for (int i = 0; i < 600 && (screen->IsClaimRunning() || screen->RewardTrack()->IsAnimating()); ++i) {
      loop.Frame(1.0f / 60.0f);
    }
  }
  SeasonsStarMachine& Machine() { return *screen->RewardTrack()->StarsMachine(); }
  void Press(engine::ui::Button* button) {
    ASSERT_NE(button, nullptr);
    if (button->GetGameObject().ActiveInHierarchy() && button->IsInteractable()) button->onClick.Invoke();
  }
  void FinishDaily() {
    for (const auto& m : pass->GetMissions(Type::Daily)->Missions()) static_cast<FakeMission&>(*m).amount = 5;
  }

  engine::FrameLoop loop;
  LaterAdverts adverts;
  RecordingEmitter emitter;
  bool withEmitter = true;
  SeasonScreen* screen = nullptr;
};

TEST_F(SeasonScreenActionsTest, TheStarMachineOpensAtTheLastTierAndCollectsOneTierPerFullBar) {
  Make();
  Join(At(2027, 3, 19, 20));
  pass->AddSeasonPoints(25);  // tier 2: the machine stays locked whatever the points
  Open();
  EXPECT_FALSE(Machine().IsUnlocked());
  EXPECT_TRUE(Machine().LockedState()->ActiveSelf());
  EXPECT_FALSE(Machine().RewardButton()->IsInteractable());
  EXPECT_FALSE(pass->CollectStarsTier(3)) << "no stars tier before the last tier";
  EXPECT_EQ(data.StarsTier(), 0);

  pass->AddSeasonPoints(19);  // tier 3 with 14 points: 12 pay the first stars tier
  screen->SelectTab(SeasonScreen::Tab::Rewards);
  Settle();
  ASSERT_TRUE(Machine().IsUnlocked());
  EXPECT_TRUE(Machine().UnlockedState()->ActiveSelf());
  EXPECT_TRUE(Machine().CollectEffect()->ActiveSelf());
  EXPECT_EQ(Machine().Reward(), 4);  // the tiers reached with it
  EXPECT_EQ(Machine().RewardAmount()->GetText(), "4");
  journal.clear();
  emitter.emitted.clear();
  Press(Machine().RewardButton());
  // Granted with the press, not when the stars land: the flight only shows them.
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 4 x1"}));
  ASSERT_EQ(emitter.emitted.size(), 1u);
  EXPECT_EQ(emitter.emitted[0].type, game::ERewardConfigType::Stars);
  EXPECT_EQ(emitter.emitted[0].amount, 4);
  EXPECT_EQ(emitter.emitted[0].from, Machine().StarIconPosition());
  Press(Machine().RewardButton());  // the same press again: 2 points do not pay 14
  Machine().Collect();              // nor a call past the disabled button
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 4 x1"}));
  EXPECT_EQ(emitter.emitted.size(), 1u);
  EXPECT_EQ(data.StarsTier(), 1);
  EXPECT_EQ(pass->PlayerSeasonPoints(), 2);
  EXPECT_EQ(pass->NextTierSeasonPoints(), 14);
  EXPECT_FALSE(Machine().RewardButton()->IsInteractable());
  EXPECT_FALSE(Machine().CollectEffect()->ActiveSelf());
  EXPECT_EQ(Machine().Reward(), 5);
  // The header shows the points the collection left, not those it spent.
  for (int i = 0; i < 3; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_TRUE(screen->GetGameObject().ActiveInHierarchy());
  ASSERT_NE(screen->TierText(), nullptr);
  EXPECT_EQ(screen->TierText()->GetText(), "Tier 3/3  2/14 points");
}

// The tiers' claim sends each reward it takes to its counter, once.
TEST_F(SeasonScreenActionsTest, ClaimingTheTiersSendsEachTakenRewardsParticlesOnce) {
  Make();
  Join(At(2027, 3, 19, 20));
  pass->AddSeasonPoints(10);  // tier 1: 1 coin and 101 premium coins
  Open();
  emitter.emitted.clear();
  Press(screen->RewardsButton());
  ASSERT_EQ(emitter.emitted.size(), 2u);
  EXPECT_EQ(emitter.emitted[0].amount, 1);
  EXPECT_EQ(emitter.emitted[1].amount, 101);
  EXPECT_EQ(emitter.emitted[0].from, screen->RewardsButton()->GetTransform().Position());
  screen->ClaimTierRewards();
  EXPECT_EQ(emitter.emitted.size(), 2u) << "nothing claimed twice";
}

TEST_F(SeasonScreenActionsTest, ACollectedStarsTierStaysCollectedAfterAReload) {
  Make();
  Join(At(2027, 3, 19, 20));
  pass->AddSeasonPoints(42);  // tier 3 with 12 points: exactly one stars tier
  Open();
  Press(Machine().RewardButton());
  ASSERT_EQ(data.StarsTier(), 1);
  const nlohmann::ordered_json saved = data.ToJson();
  engine::Destroy(screen->GetGameObject());
  loop.Frame(1.0f / 60.0f);

  data.InitFromDefaults();
  data.PopulateFromJson(saved);
  Make();
  journal.clear();
  // No particles to fly this time: the stars are granted all the same.
  withEmitter = false;
  Open();
  EXPECT_EQ(data.StarsTier(), 1);
  EXPECT_EQ(pass->PlayerSeasonPoints(), 0);
  EXPECT_FALSE(Machine().IsFull());
  Press(Machine().RewardButton());
  EXPECT_EQ(journal, std::vector<std::string>{}) << "nothing granted twice";
  pass->AddSeasonPoints(14);
  screen->SelectTab(SeasonScreen::Tab::Rewards);
  Settle();
  Press(Machine().RewardButton());
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 5 x1"}));
  EXPECT_EQ(data.StarsTier(), 2);
}

TEST_F(SeasonScreenActionsTest, ASkippedMissionIsReplacedInItsPlaceAndStored) {
  Open();
  screen->SelectTab(SeasonScreen::Tab::Missions);
  const auto& daily = pass->GetMissions(Type::Daily)->Missions();
  const IMission* kept = daily[0].get();
  const std::string replacedId = std::to_string(daily[1]->SettingsId());
  MissionWidget& row = *screen->Widget(Type::Daily, 1);
  ASSERT_TRUE(screen->SkipButton(Type::Daily, 1)->IsInteractable());
  // The skip button only asks; keeping the mission changes nothing.
  Press(screen->SkipButton(Type::Daily, 1));
  ASSERT_TRUE(row.SkipChoice()->ActiveSelf());
  Press(row.SkipCancelButton());
  Settle();
  for (int i = 0; i < 30; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_FALSE(row.SkipChoice()->ActiveSelf()) << "the choice goes once it has shrunk away";
  EXPECT_EQ(std::to_string(daily[1]->SettingsId()), replacedId);
  Press(screen->SkipButton(Type::Daily, 1));
  Press(row.SkipConfirmButton());
  ASSERT_EQ(daily.size(), 2u);
  EXPECT_EQ(daily[0].get(), kept) << "only the skipped mission changes";
  EXPECT_NE(std::to_string(daily[1]->SettingsId()), replacedId);
  EXPECT_EQ(row.ShownMission(), daily[1].get()) << "the row shows the new draw";
  EXPECT_EQ(screen->Widget(Type::Daily, 0)->ShownMission(), kept);
  EXPECT_EQ(data.DailyMissions().Missions.size(), 2u);
  EXPECT_EQ(data.DailyMissions().Missions[1].SettingsId, daily[1]->SettingsId()) << "stored";
  // No widget beyond the container's missions.
  EXPECT_EQ(screen->Widget(Type::Daily, 2), nullptr);
  // A claimed mission is not skipped.
  FinishDaily();
  screen->ClaimMissions(Type::Daily, false);
  EXPECT_FALSE(screen->SkipButton(Type::Daily, 0)->IsInteractable()) << "not during a claim";
  Settle();
  const IMission* claimed = daily[0].get();
  ASSERT_TRUE(claimed->IsClaimed());
  screen->SkipMission(Type::Daily, 0);
  EXPECT_EQ(daily[0].get(), claimed);
}

// A pool that draws more missions than a screen's height shows every one of them, each as its
// own widget down the scrolling list, and the last one's skip works as the first's.
TEST_F(SeasonScreenActionsTest, EveryMissionOfEveryPoolHasItsWidgetInTheScrollingList) {
  Make();
  factory.perDraw = 5;
  Join(At(2027, 3, 19, 20));
  Open();
  screen->SelectTab(SeasonScreen::Tab::Missions);
  for (Type type : {Type::Daily, Type::Weekly, Type::Seasonal}) {
    const auto& missions = pass->GetMissions(type)->Missions();
    ASSERT_EQ(missions.size(), 5u);
    ASSERT_EQ(screen->WidgetCount(type), 5u);
    for (std::size_t i = 0; i < missions.size(); ++i) {
      MissionWidget* widget = screen->Widget(type, i);
      ASSERT_NE(widget, nullptr);
      EXPECT_TRUE(widget->GetGameObject().ActiveInHierarchy());
      EXPECT_EQ(widget->ShownMission(), missions[i].get());
      EXPECT_EQ(widget->MissionIndex(), static_cast<int>(i));
    }
  }
  // Stacked one under the other, taller than the view, so the list scrolls.
  auto y = [](MissionWidget* w) {
    return w->GetGameObject().GetComponent<engine::ui::RectTransform>()->AnchoredPosition().y;
  };
  EXPECT_GT(y(screen->Widget(Type::Daily, 0)), y(screen->Widget(Type::Daily, 4)));
  EXPECT_GT(y(screen->Widget(Type::Daily, 4)), y(screen->Widget(Type::Weekly, 0)));
  EXPECT_GT(screen->MissionsScroll()->Content()->SizeDelta().y, screen->MissionsScroll()->Viewport()->SizeDelta().y);

  const auto& seasonal = pass->GetMissions(Type::Seasonal)->Missions();
  const IMission* before = seasonal[4].get();
  MissionWidget& last = *screen->Widget(Type::Seasonal, 4);
  Press(last.SkipButton());
  Press(last.SkipConfirmButton());
  EXPECT_NE(seasonal[4].get(), before);
  EXPECT_EQ(last.ShownMission(), seasonal[4].get());
  EXPECT_EQ(screen->WidgetCount(Type::Seasonal), 5u) << "the widgets are reused";
}

// The claim beat is the claimed mission's widget swelling and settling over its clip; the next
// mission is claimed only after the clip's end: an animator held still holds the claim. Each
// claim sends its reward's particles from its own widget.
TEST_F(SeasonScreenActionsTest, TheClaimBeatIsTheWidgetsClipAndItsEndMovesTheClaimOn) {
  Open();
  FinishDaily();
  screen->SelectTab(SeasonScreen::Tab::Missions);
  for (int i = 0; i < 60; ++i) loop.Frame(1.0f / 60.0f);
  MissionWidget& row = *screen->Widget(Type::Daily, 0);
  EXPECT_EQ(row.Trigger(), MissionWidget::RewardAvailable);
  journal.clear();
  screen->ClaimMissions(Type::Daily, false);
  auto& clips = *row.Clips();
  for (int i = 0; i < 120 && clips.Current() != MissionWidget::ClaimRewardTrigger; ++i) loop.Frame(1.0f / 60.0f);
  ASSERT_EQ(clips.Current(), MissionWidget::ClaimRewardTrigger);
  for (int i = 0; i < 12; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_GT(row.GetTransform().LocalScale().x, 1.02f) << "the row stood still";
  clips.GetAnimator()->SetSpeed(0.0f);
  for (int i = 0; i < 180; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x1", "claim 1"})) << "the next claim came before the clip's end";
  clips.GetAnimator()->SetSpeed(1.0f);
  Settle();
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x1", "claim 1", "grant 200 x1", "claim 2"}));
  EXPECT_FLOAT_EQ(row.GetTransform().LocalScale().x, 1.0f);
  EXPECT_EQ(row.Trigger(), MissionWidget::RewardClaimed);
  ASSERT_EQ(emitter.emitted.size(), 2u);
  EXPECT_EQ(emitter.emitted[0].amount, 100);
  EXPECT_EQ(emitter.emitted[1].amount, 200);
}

TEST_F(SeasonScreenActionsTest, AClaimIsDoubledOnlyByAVideoWatchedToItsEnd) {
  Open();
  FinishDaily();
  screen->SelectTab(SeasonScreen::Tab::Missions);
  engine::ui::Button* video = screen->ClaimRvButton(Type::Daily);
  ASSERT_TRUE(video->GetGameObject().ActiveSelf());
  ASSERT_TRUE(video->IsInteractable());
  EXPECT_FALSE(screen->ClaimRvButton(Type::Weekly)->GetGameObject().ActiveSelf()) << "nothing to claim there";

  journal.clear();
  Press(video);
  EXPECT_EQ(adverts.placements, std::vector<std::string>{SeasonScreen::kRewardedVideoPlacement});
  // While the video plays nothing else claims.
  EXPECT_FALSE(screen->ClaimButton(Type::Daily)->IsInteractable());
  Press(video);
  EXPECT_EQ(adverts.placements.size(), 1u);
  adverts.Answer(false);
  EXPECT_EQ(journal, std::vector<std::string>{}) << "a video left before its end claims nothing";
  EXPECT_TRUE(screen->ClaimButton(Type::Daily)->IsInteractable()) << "the plain claim is still offered";

  Press(video);
  adverts.Answer(true);
  Settle();
  EXPECT_EQ(journal, (std::vector<std::string>{"grant 100 x2", "claim 1", "grant 200 x2", "claim 2"}));
  EXPECT_FALSE(video->GetGameObject().ActiveSelf());

  // No video to be had: the doubled claim is shown but cannot be pressed.
  adverts.available = false;
  for (const auto& m : pass->GetMissions(Type::Weekly)->Missions()) static_cast<FakeMission&>(*m).amount = 5;
  screen->Refresh();
  EXPECT_TRUE(screen->ClaimRvButton(Type::Weekly)->GetGameObject().ActiveSelf());
  EXPECT_FALSE(screen->ClaimRvButton(Type::Weekly)->IsInteractable());
}

TEST_F(SeasonScreenActionsTest, OnlyRotatingMissionsCountDownToTheirRotation) {
  SeasonsManagerSettings settings = test_support::TwelveSeasons();
  for (SeasonConfig& season : settings.m_Seasons) {
    season.m_SeasonConfigMissions.GetConfigForType(Type::Daily).m_ShouldMissionsRotate = true;
  }
  Make(std::move(settings));
  Join(At(2027, 3, 19, 20));
  Open();
  screen->SelectTab(SeasonScreen::Tab::Missions);
  const foundation::LocalDateTime refresh = pass->GetMissions(Type::Daily)->RefreshTime();
  now = refresh - std::chrono::hours(5) - std::chrono::minutes(3) - std::chrono::seconds(20);
  clock.Tick();
  loop.Frame(1.0f / 60.0f);
  EXPECT_TRUE(screen->RotationTimer(Type::Daily)->GetGameObject().ActiveSelf());
  EXPECT_EQ(screen->RotationTimer(Type::Daily)->GetText(), "New in 5h 03m");
  EXPECT_FALSE(screen->RotationTimer(Type::Weekly)->GetGameObject().ActiveSelf());
  EXPECT_FALSE(screen->RotationTimer(Type::Seasonal)->GetGameObject().ActiveSelf());
  EXPECT_EQ(FormatTwoFromDayToSecond(2 * 86400 + 4 * 3600 + 59), "2d 04h");
  EXPECT_EQ(FormatTwoFromDayToSecond(65), "1m 05s");
  EXPECT_EQ(FormatTwoFromDayToSecond(-4), "0s");
}

TEST_F(SeasonScreenActionsTest, TheTrackScrollsInsideItsViewToTheCurrentStepOrTheMachine) {
  Make();
  Join(At(2027, 12, 18, 20));  // December: twelve tiers, far taller than the view
  Open();
  SeasonRewardProgress& track = *screen->RewardTrack();
  auto* content = track.Scroll()->Content();
  auto* view = track.Scroll()->Viewport();
  ASSERT_GT(content->SizeDelta().y, view->SizeDelta().y);
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 0.0f) << "tier 0 shows the top";
  pass->AddSeasonPoints(10 * 12 + 5);
  screen->SelectTab(SeasonScreen::Tab::Rewards);
  Settle();
  // Past the last tier the machine is at the view's bottom.
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, content->SizeDelta().y - view->SizeDelta().y);
  EXPECT_TRUE(track.StarsMachine()->IsUnlocked());
}

}  // namespace
}  // namespace season
