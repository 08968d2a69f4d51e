/*
 * Ties the season pass to the monthly timed-event cycle. InstallSeasonPass settles on one
 * SeasonsConfiguration and, if it is enabled, registers factories for the pass, its presentations,
 * the life cycle and the cheats. SeasonCalendar hands that configuration to the monthly scheduler,
 * while SeasonEventManager runs the pass's hooks around the base class's transitions. The two know
 * each other: the event manager holds a reference to the pass and registers itself there as its
 * life cycle, and both work on the same SeasonsData record. An installer that binds a fallback
 * ISeasonsManager has to run after this one.
 */
#include "season/season_event_manager.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/cheat_configuration.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/save/data_manager.h"
#include "foundation/timed_events/calendar_schedulers.h"
#include "foundation/timed_events/event_manager_base.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "foundation/ui/ui_frame.h"
#include "game/progress/i_progression_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "game/rewards/i_sequence_trigger.h"
#include "game/rewards/rewards_config_factory.h"
#include "season/i_season_cheats.h"
#include "season/i_seasons_events_communicator.h"
#include "season/mission.h"
#include "season/mission_factory.h"
#include "season/season_missions.h"
#include "season/season_presentations.h"
#include "season/seasons_data.h"
#include "season/seasons_manager.h"

namespace season {

namespace {

using engine::di::Container;

// A plain cast is enough because both sides count from Sunday as 0: Friday is 5 in DayOfWeek, and
// std::chrono::weekday{5} is Friday too. Renumbering DayOfWeek would shift the season's days
// without a compile error.
std::chrono::weekday Weekday(DayOfWeek day) {
  return std::chrono::weekday{static_cast<unsigned>(day)};
}

// The remote item as the monthly scheduler reads it.
class SeasonCalendar final : public foundation::IEventConfigurationWithEndDay {
 public:
  // Keeps its own copy, so the calendar stays as it was at installation even if the remote item
  // changes later. The values may also come from the developer override, since
  // SeasonsConfigurationInForce has already chosen.
  explicit SeasonCalendar(SeasonsConfiguration config) : m_Config(std::move(config)) {}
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
  SeasonsConfiguration m_Config;
};

// The overrides serve two sides: the event base drives the transitions, and the pass reaches the
// same operations through ISeasonLifecycle. The pass must outlive this object, because the
// destructor still uses it.
class SeasonEventManager final
    : public foundation::EventManagerBase<SeasonsData, foundation::IEventConfigurationWithEndDay>,
      public ISeasonLifecycle {
 public:
  SeasonEventManager(SeasonsData& data, foundation::IDateTimeProvider& clock,
                     SeasonsConfiguration config, SeasonPass& pass)
      : EventManagerBase(data, clock),
        m_Calendar(std::move(config)),
        m_Scheduler(data, m_Calendar, clock),
        m_Pass(pass) {
    // Done in the body, when base, calendar and scheduler are built, so a call back from the pass
    // finds them ready.
    m_Pass.SetLifecycle(this);
  }
  ~SeasonEventManager() override { m_Pass.SetLifecycle(nullptr); }

  // The base class must be named in these forwards: an unqualified call would find this override
  // again and recurse without end.
  bool IsPlayerOnEvent() const override { return EventManagerBase::IsPlayerOnEvent(); }
  bool ExistNonClaimedReward() const override { return EventManagerBase::ExistNonClaimedReward(); }
  bool IsAnticipationPeriod() const override { return EventManagerBase::IsAnticipationPeriod(); }
  TimeSpan AnticipationTime() const override { return EventManagerBase::AnticipationTime(); }
  TimeSpan RemainingTime() const override { return EventManagerBase::RemainingTime(); }

  // OnJoin runs before the base class has joined the event, OnJoined after it. Moving work from
  // one hook to the other changes the state it sees.
  void JoinEvent() override {
    m_Pass.OnJoin();
    EventManagerBase::JoinEvent();
    m_Pass.OnJoined();
  }
  // The claim hook runs before the base class's step, so the pass still finds the event as it was
  // before the claim.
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
  // Same order as the claim: the pass's hook first, while the base class has not yet reset
  // anything.
  void ResetEvent() override {
    m_Pass.OnReset();
    EventManagerBase::ResetEvent();
  }

 private:
  // Must stay declared before m_Scheduler: members are built in declaration order, and the
  // scheduler's constructor is given a reference to this calendar.
  SeasonCalendar m_Calendar;
  foundation::MonthlyEventManagerBase m_Scheduler;
  SeasonPass& m_Pass;
};

class SeasonCheats final : public ISeasonCheats {
 public:
  SeasonCheats(SeasonPass& pass, SeasonEventManager& event) : m_Pass(pass), m_Event(event) {}
  void AddSeasonPoints(std::int32_t points) override { m_Pass.AddSeasonPoints(points); }
  void CompleteDailyMissions() override {
    SeasonMissions* daily = m_Pass.GetMissions(SeasonMissionsContainerType::Daily);
    if (!daily) {
      engine::log::Warning("Cheat: no daily season missions outside a season");
      return;
    }
    // A copy: completing one may reorder the list.
    std::vector<IMission*> missions;
    for (const auto& m : daily->Missions()) missions.push_back(m.get());
    // A reorder moves the owning pointers and not the missions, so these raw pointers still reach
    // the right objects. Walking the live list instead could meet one mission twice and pass over
    // another.
    for (IMission* m : missions) {
      if (m) m->ForceComplete();
    }
  }
  void FinishSeason() override { m_Event.CHEAT_FinishSeason(); }

 private:
  SeasonPass& m_Pass;
  SeasonEventManager& m_Event;
};

}  // namespace

void InstallSeasonPass(Container& c) {
  const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>();
  // Without a remote reader the defaults apply, and those are off, so then only the developer
  // override can switch the pass on.
  const SeasonsConfiguration config = SeasonsConfigurationInForce(
      foundation::LoadCheatConfiguration<SeasonsCheatConfiguration>(
          c.TryResolve<foundation::AssetLoader>()),
      remote ? remote->GetItemOrDefault<SeasonsConfiguration>() : SeasonsConfiguration{});
  // Leaves SeasonPass unbound, which other code can detect with TryResolve.
  if (!config.IsEventEnabled()) return;
  // Bound with the core records by the program; here for a container of its own.
  if (!c.HasBinding<SeasonsData>()) {
    c.Bind<SeasonsData>()
        .FromMethod([](Container& c) {
          auto record = std::make_unique<SeasonsData>();
          // Ownership goes to the container on return, but the object does not move, so the
          // reference given to the data manager stays good.
          if (auto* data = c.TryResolve<foundation::DataManager>()) data->AddDataToSystem(*record);
          return record;
        })
        .NonLazy();
  }
  c.Bind<ISeasonsManager, SeasonPass>().FromMethod([config](Container& c) {
    // Stays without seasons when there is no asset loader or it finds no such asset.
    SeasonsManagerSettings settings;
    if (const auto* assets = c.TryResolve<foundation::AssetLoader>()) {
      if (auto json = assets->Load("SeasonsManagerSettings")) {
        settings = ReadSeasonsManagerSettings(
            *json, [](const nlohmann::json& reward) -> std::shared_ptr<game::IRewardConfig> {
              return game::RewardsConfigFactory::FromJson(reward);
            });
      }
    }
    // The monthly override is read when the pass is built, whereas the switch and calendar were
    // fixed at installation.
    const auto* remote = c.TryResolve<foundation::IRemoteConfigReader>();
    auto pass = std::make_unique<SeasonPass>(
        true, c.Resolve<SeasonsData>(), std::move(settings),
        remote ? remote->GetItemOrDefault<SeasonRemoteConfig>() : SeasonRemoteConfig{},
        c.Resolve<game::IRewardsManager>(), c.Resolve<MissionFactory>(),
        c.Resolve<foundation::IDateTimeProvider>(), c.Resolve<engine::prefs::IPlayerPrefs>(),
        &c.Resolve<foundation::ITrackingManager>(), c.TryResolve<ISeasonsEventsCommunicator>());
    // The provider refers to the pass itself; returning the unique_ptr below hands over ownership
    // without changing that address.
    c.Resolve<game::IRewardsManager>().AddProvider(
        std::make_unique<SeasonPointsRewardProvider>(*pass));
    return pass;
  });
  // Its two presentations of the main-menu entry, and their screens.
  if (auto* frame = c.TryResolve<foundation::UIFrame>()) AddSeasonScreens(*frame);
  c.Bind<SeasonPresentations>()
      .FromMethod([](Container& c) {
        return std::make_unique<SeasonPresentations>(
            c.TryResolve<game::IMainMenuSequenceManager>(), c.TryResolve<foundation::UIFrame>(),
            c.Resolve<SeasonPass>(), &c.Resolve<game::IProgressionManager>());
      })
      .NonLazy();
  // Not lazy, because the constructor is what gives the pass its life cycle. Building it also
  // builds the pass, which the factory resolves.
  c.Bind<SeasonEventManager>()
      .FromMethod([config](Container& c) {
        return std::make_unique<SeasonEventManager>(
            c.Resolve<SeasonsData>(), c.Resolve<foundation::IDateTimeProvider>(), config,
            c.Resolve<SeasonPass>());
      })
      .NonLazy();
  // The debug console's season options reach the pass and its life cycle through these.
  c.Bind<ISeasonCheats>().FromMethod([](Container& c) {
    return std::make_unique<SeasonCheats>(c.Resolve<SeasonPass>(), c.Resolve<SeasonEventManager>());
  });
}

}  // namespace season
