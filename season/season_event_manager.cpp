#include "season/season_event_manager.h"

#include <chrono>
#include <memory>

#include "devtools/season_cheats.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/timed_events/calendar_schedulers.h"
#include "foundation/timed_events/event_manager_base.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/cheat_configuration.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/save/data_manager.h"
#include "game/rewards/rewards_config_factory.h"
#include "game/rewards/i_rewards_manager.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "season/i_seasons_events_communicator.h"
#include "season/mission.h"
#include "season/mission_factory.h"
#include "season/season_missions.h"
#include "season/seasons_data.h"
#include "season/season_presentations.h"
#include "season/seasons_manager.h"
#include "foundation/ui/ui_frame.h"
#include "game/rewards/i_sequence_trigger.h"
#include "game/progress/i_progression_manager.h"

namespace season {

namespace {

using engine::di::Container;

std::chrono::weekday Weekday(season::DayOfWeek day) {
  return std::chrono::weekday{static_cast<unsigned>(day)};
}

// The remote item as the monthly scheduler reads it.
class SeasonCalendar final : public foundation::IEventConfigurationWithEndDay {
 public:
  explicit SeasonCalendar(season::SeasonsConfiguration config) : m_Config(std::move(config)) {}
  bool IsEventEnabled() const override { return m_Config.IsEventEnabled(); }
  std::chrono::weekday EventStartDayOfWeek() const override {
    return Weekday(m_Config.EventStartDayOfWeek());
  }
  float EventStartHour() const override { return m_Config.m_EventStartHour; }
  float AnticipationTimeInHours() const override { return m_Config.m_AnticipationTimeInHours; }
  std::chrono::weekday EventEndDayOfWeek() const override {
    return Weekday(m_Config.EventEndDayOfWeek());
  }
  std::int32_t EventStartMonthDay() const override { return m_Config.m_EventStartMonthDay; }

 private:
  season::SeasonsConfiguration m_Config;
};

class SeasonEventManager final
    : public foundation::EventManagerBase<season::SeasonsData, foundation::IEventConfigurationWithEndDay>,
      public season::ISeasonLifecycle {
 public:
  SeasonEventManager(season::SeasonsData& data, foundation::IDateTimeProvider& clock,
                     season::SeasonsConfiguration config, season::SeasonPass& pass)
      : EventManagerBase(data, clock),
        m_Calendar(std::move(config)),
        m_Scheduler(data, m_Calendar, clock),
        m_Pass(pass) {
    m_Pass.SetLifecycle(this);
  }
  ~SeasonEventManager() override { m_Pass.SetLifecycle(nullptr); }

  bool IsPlayerOnEvent() const override { return EventManagerBase::IsPlayerOnEvent(); }
  bool ExistNonClaimedReward() const override { return EventManagerBase::ExistNonClaimedReward(); }
  bool IsAnticipationPeriod() const override { return EventManagerBase::IsAnticipationPeriod(); }
  TimeSpan AnticipationTime() const override { return EventManagerBase::AnticipationTime(); }
  TimeSpan RemainingTime() const override { return EventManagerBase::RemainingTime(); }

  void JoinEvent() override {
    m_Pass.OnJoin();
    EventManagerBase::JoinEvent();
    m_Pass.OnJoined();
  }
  void ClaimEvent() override {
    m_Pass.OnClaim();
    EventManagerBase::ClaimEvent();
  }
  // A developer ends the season now: its rewards wait to be claimed.
  void CHEAT_FinishSeason() { FinishEvent(); }

 protected:
  const foundation::IEventConfigurationWithEndDay& Config() const override { return m_Calendar; }
  foundation::IEventManagerScheduler& Scheduler() override { return m_Scheduler; }
  bool AutoJoinEvent() const override { return true; }
  bool AutoAnticipationTime() const override { return true; }
  void TickPlayerInEvent() override { m_Pass.OnTickInSeason(); }
  void FinishEvent() override {
    engine::log::Info("Season over at tier {}", m_Pass.CurrentRewardTier());
    EventManagerBase::FinishEvent();
  }
  void ResetEvent() override {
    m_Pass.OnReset();
    EventManagerBase::ResetEvent();
  }

 private:
  SeasonCalendar m_Calendar;
  foundation::MonthlyEventManagerBase m_Scheduler;
  season::SeasonPass& m_Pass;
};

}  // namespace

void InstallSeasonPass(Container& c) {
  const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>();
  const season::SeasonsConfiguration config = season::SeasonsConfigurationInForce(
      foundation::LoadCheatConfiguration<season::SeasonsCheatConfiguration>(
          c.TryResolve<foundation::AssetLoader>()),
      remote ? remote->GetItemOrDefault<season::SeasonsConfiguration>() : season::SeasonsConfiguration{});
  if (!config.IsEventEnabled()) return;
  // Bound with the core records by the program; here for a container of its own.
  if (!c.HasBinding<season::SeasonsData>()) {
    c.Bind<season::SeasonsData>()
        .FromMethod([](Container& c) {
          auto record = std::make_unique<season::SeasonsData>();
          if (auto* data = c.TryResolve<foundation::DataManager>()) data->AddDataToSystem(*record);
          return record;
        })
        .NonLazy();
  }
  c.Bind<season::ISeasonsManager, season::SeasonPass>().FromMethod([config](Container& c) {
    season::SeasonsManagerSettings settings;
    if (const auto* assets = c.TryResolve<foundation::AssetLoader>()) {
      if (auto json = assets->Load("SeasonsManagerSettings")) {
        settings = season::ReadSeasonsManagerSettings(
            *json, [](const nlohmann::json& reward) -> std::shared_ptr<game::IRewardConfig> {
              return game::RewardsConfigFactory::FromJson(reward);
            });
      }
    }
    const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>();
    auto pass = std::make_unique<season::SeasonPass>(
        true, c.Resolve<season::SeasonsData>(), std::move(settings),
        remote ? remote->GetItemOrDefault<season::SeasonRemoteConfig>() : season::SeasonRemoteConfig{},
        c.Resolve<game::IRewardsManager>(), c.Resolve<season::MissionFactory>(),
        c.Resolve<foundation::IDateTimeProvider>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
        c.TryResolve<foundation::ITrackingManager>(), c.TryResolve<season::ISeasonsEventsCommunicator>());
    c.Resolve<game::IRewardsManager>().AddProvider(
        std::make_unique<season::SeasonPointsRewardProvider>(*pass));
    return pass;
  });
  // Its two presentations of the main-menu entry, and their screens.
  if (auto* frame = c.TryResolve<foundation::UIFrame>()) season::AddSeasonScreens(*frame);
  c.Bind<season::SeasonPresentations>()
      .FromMethod([](Container& c) {
        return std::make_unique<season::SeasonPresentations>(
            c.TryResolve<game::IMainMenuSequenceManager>(), c.TryResolve<foundation::UIFrame>(),
            c.Resolve<season::SeasonPass>(), c.TryResolve<game::IProgressionManager>());
      })
      .NonLazy();
  c.Bind<SeasonEventManager>()
      .FromMethod([config](Container& c) {
        return std::make_unique<SeasonEventManager>(
            c.Resolve<season::SeasonsData>(), c.Resolve<foundation::IDateTimeProvider>(), config,
            c.Resolve<season::SeasonPass>());
      })
      .NonLazy();
  // The console's season options, where the program has a cheats manager.
  if (!c.HasBinding<devtools::ICheatsManager>()) return;
  c.Bind<devtools::SeasonCheats>()
      .FromMethod([](Container& c) {
        auto cheats = std::make_unique<devtools::SeasonCheats>(c.Resolve<devtools::ICheatsManager>());
        season::SeasonPass& pass = c.Resolve<season::SeasonPass>();
        SeasonEventManager& event = c.Resolve<SeasonEventManager>();
        devtools::SeasonCheats::Hooks hooks;
        hooks.addSeasonPoints = [&pass](std::int32_t points) { pass.AddSeasonPoints(points); };
        hooks.completeDailyMissions = [&pass] {
          season::SeasonMissions* daily = pass.GetMissions(season::SeasonMissionsContainerType::Daily);
          if (!daily) {
            engine::log::Warning("Cheat: no daily season missions outside a season");
            return;
          }
          // A copy: completing one may reorder the list.
          std::vector<season::IMission*> missions;
          for (const auto& m : daily->Missions()) missions.push_back(m.get());
          for (season::IMission* m : missions) {
            if (m) m->ForceComplete();
          }
        };
        hooks.finishSeason = [&event] { event.CHEAT_FinishSeason(); };
        cheats->Init(std::move(hooks));
        return cheats;
      })
      .NonLazy();
}

}  // namespace season
