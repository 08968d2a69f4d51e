// The season pass on the timed-event life cycle, as the game installs it: switched off it binds
// nothing; switched on, a season running now is announced and joined by itself, which draws its
// missions from the month's designer data, reports the start and makes the new-season popup due.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>

#include "app/game_screen_widgets.h"
#include "autoplay/hand.h"
#include "autoplay/step.h"
#include "season/season_event_manager.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/task_factory.h"
#include "game/economy/i_stars_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "home/collect_stars_display.h"
#include "home/rewards_emitter.h"
#include "season/season_reward_track_screen.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "season/mission_factory.h"
#include "season/seasons_data.h"
#include "season/post_season_screens.h"
#include "season/season_pre_season_screen.h"
#include "season/season_screen.h"
#include "season/seasons_manager.h"
#include "support/fake_economy.h"
#include "support/fake_progression.h"
#include "tests/collection/popup_frame.h"
#include "tests/support/scripted_random.h"

namespace autoplay {
std::unique_ptr<Step> MakeSeasonSummaryStep();
}  // namespace autoplay

namespace app {

namespace {

using namespace std::chrono;

struct Remote final : foundation::IRemoteConfigReader {
  const nlohmann::json* FindItem(std::string_view name) const override {
    auto it = items.find(std::string(name));
    return it == items.end() ? nullptr : &it->second;
  }
  std::map<std::string, nlohmann::json> items;
};

struct Tracking final : foundation::ITrackingManager {
  std::vector<std::string> names;
  void TrackCustomEvent(const std::string& n, const std::map<std::string, std::string>&) override {
    names.push_back(n);
  }
};

class SeasonPassInstall : public ::testing::Test {
 protected:
  SeasonPassInstall() {
    engine::log::SetConsoleEnabled(false);
    c.BindInstance<foundation::IRemoteConfigReader>(remote);
    c.BindInstance<foundation::IDateTimeProvider>(clock);
    c.BindInstance<engine::prefs::IPlayerPrefs>(prefs);
    c.BindInstance<game::IRewardsManager>(rewards);
    c.BindInstance<foundation::ITrackingManager>(tracking);
    c.BindInstance<foundation::AssetLoader>(assets);
    c.BindInstance<season::MissionFactory>(factory);
    c.BindInstance<game::IProgressionManager>(progression);
  }

  // A June season runs from Friday the 18th at 20:00.
  foundation::LocalDateTime now =
      foundation::LocalDateTime{local_days{year{2027} / 6 / 20}} + hours(12);
  foundation::DateTimeProvider clock{[this] { return now; }};
  Remote remote;
  engine::prefs::MemoryPlayerPrefs prefs;
  ::test_support::FakeRewards rewards;
  ::test_support::FakeProgression progression;
  Tracking tracking;
  foundation::AssetLoader assets{"assets"};
  test_support::ScriptedRandom random;
  foundation::CounterFactory counters;
  foundation::ConditionFactory conditions{clock};
  foundation::TaskFactory tasks{counters, conditions, nullptr, random};
  season::MissionFactory factory{tasks, random};
  engine::di::Container c;
};

TEST_F(SeasonPassInstall, SwitchedOffNothingIsBound) {
  season::InstallSeasonPass(c);
  EXPECT_FALSE(c.HasBinding<season::ISeasonsManager>());
}

TEST_F(SeasonPassInstall, ARunningSeasonIsAnnouncedAndJoinedByItself) {
  remote.items["SeasonsConfiguration"] = {{"m_IsEventEnabled", true}};
  season::InstallSeasonPass(c);
  c.Initialize();
  for (int i = 0; i < 3; ++i) c.Tick();
  auto& pass = c.Resolve<season::SeasonPass>();
  auto& data = c.Resolve<season::SeasonsData>();
  EXPECT_TRUE(pass.IsPlayerInSeason());
  EXPECT_EQ(data.StartingTime(), foundation::LocalDateTime{local_days{year{2027} / 6 / 18}} + hours(20));
  EXPECT_NE(data.EventId(), 0);
  EXPECT_EQ(pass.MaxRewardTier(), 20);
  ASSERT_NE(pass.GetMissions(season::SeasonMissionsContainerType::Daily), nullptr);
  EXPECT_EQ(pass.GetMissions(season::SeasonMissionsContainerType::Daily)->Missions().size(), 3u);
  EXPECT_EQ(prefs.GetInt(season::SeasonPass::SeasonShownKey, 1), 0);
  EXPECT_NE(std::find(tracking.names.begin(), tracking.names.end(), "event_start"), tracking.names.end());
  // Season points go to the pass through its reward provider.
  ASSERT_EQ(rewards.providers.size(), 1u);
  rewards.providers[0]->GiveReward(game::SeasonPointsRewardConfig(60), game::EGameLocation::Mission, 1);
  EXPECT_EQ(pass.CurrentRewardTier(), 1);
}


TEST_F(SeasonPassInstall, TheClaimOfAFinishedSeasonGrantsWhatIsLeftAndPlacesTheNextOne) {
  remote.items["SeasonsConfiguration"] = {{"m_IsEventEnabled", true}};
  season::InstallSeasonPass(c);
  c.Initialize();
  c.Tick();
  auto& pass = c.Resolve<season::SeasonPass>();
  auto& data = c.Resolve<season::SeasonsData>();
  ASSERT_TRUE(pass.IsPlayerInSeason());
  rewards.providers[0]->GiveReward(game::SeasonPointsRewardConfig(120), game::EGameLocation::Mission, 1);
  ASSERT_EQ(pass.CurrentRewardTier(), 2);  // 50 + 60
  // The June season ends on the last Sunday before July's start (Friday the 16th).
  now = foundation::LocalDateTime{local_days{year{2027} / 7 / 12}} + hours(12);
  clock.Tick();
  c.Tick();
  ASSERT_TRUE(pass.ExistNonClaimedReward());
  pass.ClaimSeason();
  EXPECT_EQ(rewards.given.size(), 4u);  // two tiers, a regular and a premium reward each
  EXPECT_NE(std::find(tracking.names.begin(), tracking.names.end(), "event_finish"), tracking.names.end());
  EXPECT_EQ(data.CurrentTier(), 0);
  EXPECT_TRUE(data.ClaimedRewards().empty());
  EXPECT_EQ(data.State(), foundation::EventState::AnticipationTime);
  EXPECT_EQ(data.StartingTime(), foundation::LocalDateTime{local_days{year{2027} / 7 / 16}} + hours(20));
}

// Before the season: the place of the bar counts down to the announced start and offers the
// early join; joining swaps in the season screen at once, which shows its early access until
// the start instant and the time left of the season.
TEST_F(SeasonPassInstall, TheAnnouncedSeasonCountsDownAndCanBeJoinedEarly) {
  remote.items["SeasonsConfiguration"] = {{"m_IsEventEnabled", true}};
  now = foundation::LocalDateTime{local_days{year{2027} / 6 / 15}} + hours(12);
  season::InstallSeasonPass(c);
  c.Initialize();
  c.Tick();
  auto& pass = c.Resolve<season::SeasonPass>();
  auto& data = c.Resolve<season::SeasonsData>();
  ASSERT_EQ(data.State(), foundation::EventState::AnticipationTime);
  ASSERT_EQ(data.StartingTime(), foundation::LocalDateTime{local_days{year{2027} / 6 / 18}} + hours(20));
  EXPECT_EQ(pass.AnticipationSeconds(), 3 * 86400 + 8 * 3600);

  engine::FrameLoop loop;
  season::SeasonsScreenSelector& place =
      season::SeasonsScreenSelector::Build(loop.Scenes().CreateGameObject("Bar"), pass);
  place.SetActive(true);
  season::PreSeasonsScreen& pre = *place.PreSeasons();
  ASSERT_EQ(place.CurrentScreen(), static_cast<game::INavBarScreen*>(&pre));
  EXPECT_EQ(pre.Timer()->GetText(), "3d 08h 00m");
  now += minutes(10) + seconds(5);
  clock.Tick();
  loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(pre.Timer()->GetText(), "3d 07h 49m");
  EXPECT_NE(std::find(tracking.names.begin(), tracking.names.end(), "event_screen_shown"), tracking.names.end());

  ASSERT_TRUE(pre.PassButton()->GetGameObject().ActiveSelf());
  pre.PassButton()->onClick.Invoke();
  EXPECT_TRUE(pass.IsPlayerInSeason());
  EXPECT_TRUE(pass.IsEarlyAccess());
  EXPECT_EQ(pass.MaxRewardTier(), 20);
  auto* seasonScreen = dynamic_cast<season::SeasonScreen*>(place.CurrentScreen());
  ASSERT_NE(seasonScreen, nullptr);
  EXPECT_TRUE(seasonScreen->GetGameObject().ActiveInHierarchy());
  EXPECT_FALSE(pre.GetGameObject().ActiveInHierarchy());
  EXPECT_TRUE(seasonScreen->EarlyAccessIndicator()->ActiveSelf());
  EXPECT_NE(seasonScreen->Timer()->GetText(), "0s");

  // The start instant ends the early access; the season goes on, not joined a second time.
  const std::int64_t id = data.EventId();
  now = data.StartingTime();
  clock.Tick();
  c.Tick();
  loop.Frame(1.0f / 60.0f);
  EXPECT_FALSE(pass.IsEarlyAccess());
  EXPECT_FALSE(seasonScreen->EarlyAccessIndicator()->ActiveSelf());
  EXPECT_TRUE(pass.IsPlayerInSeason());
  EXPECT_EQ(data.EventId(), id);
}

// A season that ended while the scripted player was away: its summary is taken (the claim, the
// rewards popup closed once the list has shown), which grants what was left, and the flow is
// held only while the summary is open.
// The star machine's collection as the game composes the season screen: the stars are the
// player's at the press, and their particles fly into the screen's star counter, which counts
// from the count before them up to the new one, a star at a time.
TEST_F(SeasonPassInstall, TheStarMachinesStarsFlyIntoTheSeasonScreensStarCounter) {
  struct Wallet final : game::IStarsManager {
    void AddStars(std::int32_t amount, game::EStarsSource source, bool) override {
      stars += amount;
      onStarsCollected.Invoke(source, amount);
    }
    std::int32_t Stars() const override { return stars; }
    std::int32_t stars = 100;
  } stars;
  home::RewardsEmitter emitter;
  c.BindInstance<game::IStarsManager>(stars);
  c.BindInstance<game::IRewardsEmitter>(emitter);
  remote.items["SeasonsConfiguration"] = {{"m_IsEventEnabled", true}};
  season::InstallSeasonPass(c);
  BindSeasonScreenWidgets(c);
  c.Initialize();
  c.Tick();
  auto& pass = c.Resolve<season::SeasonPass>();
  ASSERT_TRUE(pass.IsPlayerInSeason());
  pass.AddSeasonPoints(10000);  // every tier, and the first stars tier with points to spare

  engine::FrameLoop loop;
  season::SeasonScreenDependencies deps;
  deps.rewardsEmitter = &emitter;
  deps.makeStarsCounter = c.Resolve<season::SeasonScreenWidgets>().StarsCounter;
  season::SeasonScreen& screen = season::SeasonScreen::Build(loop.Scenes().CreateGameObject("Bar"), pass, deps);
  screen.SetActive(true);
  for (int i = 0; i < 600 && screen.RewardTrack()->IsAnimating(); ++i) loop.Frame(1.0f / 60.0f);
  engine::GameObject* counter = screen.StarsCounter();
  ASSERT_NE(counter, nullptr);
  auto* display = counter->GetComponent<home::CollectStarsDisplay>();
  ASSERT_NE(display, nullptr);
  EXPECT_EQ(display->m_StarsText.Get()->GetText(), "100");
  season::SeasonsStarMachine& machine = *screen.RewardTrack()->StarsMachine();
  ASSERT_TRUE(machine.IsFull());
  const int reward = machine.Reward();
  ASSERT_GT(reward, 1);
  // The rewards service adds the stars it is given (this one only writes the grant down).
  stars.stars += reward;
  machine.RewardButton()->onClick.Invoke();
  ASSERT_FALSE(rewards.given.empty());
  EXPECT_EQ(rewards.given.back().type, game::ERewardConfigType::Stars);
  EXPECT_EQ(rewards.given.back().amount, reward);
  EXPECT_EQ(rewards.given.back().location, game::EGameLocation::Seasons);
  ASSERT_TRUE(display->IsCounting());
  loop.Frame(1.0f / 60.0f);
  const int shown = std::stoi(display->m_StarsText.Get()->GetText());
  EXPECT_GE(shown, 100);
  EXPECT_LT(shown, 100 + reward) << "counted up as they land, not at once";
  for (int i = 0; i < 600 && display->IsCounting(); ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(display->m_StarsText.Get()->GetText(), std::to_string(100 + reward));
  EXPECT_TRUE(counter->ActiveSelf()) << "the counter stays shown on the season screen";
}

TEST_F(SeasonPassInstall, TheScriptedRunTakesTheSummaryOfAFinishedSeason) {
  remote.items["SeasonsConfiguration"] = {{"m_IsEventEnabled", true}};
  season::InstallSeasonPass(c);
  c.Initialize();
  c.Tick();
  auto& pass = c.Resolve<season::SeasonPass>();
  auto& data = c.Resolve<season::SeasonsData>();
  rewards.providers[0]->GiveReward(game::SeasonPointsRewardConfig(120), game::EGameLocation::Mission, 1);
  now = foundation::LocalDateTime{local_days{year{2027} / 7 / 12}} + hours(12);
  clock.Tick();
  c.Tick();
  ASSERT_TRUE(pass.ExistNonClaimedReward());

  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  c.BindInstance<engine::SceneManager>(loop.Scenes());
  foundation::ScreenRegistry screens;
  foundation::UIFrame& frame = collection::test_support::BuildPopupFrame(
      loop, ui, c,
      {screens.Register<season::PostSeasonsScreen>("PostSeasonsScreen"),
       screens.Register<season::PostSeasonRewardSPopUp>("PostSeasonRewardSPopUp")});
  ui.Attach(loop);
  // The summary is taken with presses on its buttons, as a person takes it.
  autoplay::Hand hand(ui, nullptr);
  std::unique_ptr<autoplay::Step> step = autoplay::MakeSeasonSummaryStep();
  step->Inject(c);
  EXPECT_FALSE(step->Update({frame, hand, 0, false}));  // nothing to take
  ASSERT_NE(frame.Open<season::PostSeasonsScreen>(), nullptr);
  int held = 0;
  while (held < 600 && step->Update({frame, hand, 0, false})) {
    loop.Frame(1.0f / 60.0f);
    hand.Forget();
    ++held;
  }
  EXPECT_LT(held, 600);
  EXPECT_GT(held, 10);  // the list showed before it was closed
  EXPECT_FALSE(frame.IsVisible<season::PostSeasonsScreen>());
  EXPECT_FALSE(frame.IsVisible<season::PostSeasonRewardSPopUp>());
  EXPECT_EQ(rewards.given.size(), 4u);
  EXPECT_EQ(data.State(), foundation::EventState::AnticipationTime);
}

}  // namespace
}  // namespace app
