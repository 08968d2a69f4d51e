/*
 * Keeps a season's daily, weekly and seasonal missions and mirrors them in the saved record. A
 * SeasonMissions owns its missions, listens to them, sorts itself when one completes and passes
 * the events on; SeasonMissionsManager turns those into counters, callbacks and saves. Init comes
 * first, as it supplies the record and the month's configuration; it rebuilds the containers from
 * the record, while CreateMissions draws new ones from the pools. Skipping, rotating, claiming and
 * bonus requests change the live containers and then save, which overwrites their stored form.
 */
#include "season/season_missions.h"

#include <algorithm>
#include <chrono>

#include "engine/log/log.h"
#include "foundation/clock/date_time_provider.h"
#include "game/rewards/i_rewards_manager.h"
#include "season/seasons_data.h"

namespace season {

namespace {

// The manager's loops run over this list. A new container type has to be added here and in Slot
// and Stored, which throw for a value they do not know.
constexpr SeasonMissionsContainerType kTypes[] = {SeasonMissionsContainerType::Daily,
                                                  SeasonMissionsContainerType::Weekly,
                                                  SeasonMissionsContainerType::Seasonal};

// Computes in double so that fractions of a day survive: 1.5 days becomes 36 hours. The cast cuts
// off whatever is finer than the clock's tick.
foundation::LocalDateTime::duration Days(float days) {
  return std::chrono::duration_cast<foundation::LocalDateTime::duration>(
      std::chrono::duration<double, std::ratio<86400>>(static_cast<double>(days)));
}

// Sort rank: complete but unclaimed 0, in progress 1, claimed 2. Claimed is tested first, because
// a claimed mission that still counts as complete would otherwise rise to the top.
int OrderOf(const IMission& m) {
  if (m.IsClaimed()) return 2;
  return m.IsComplete() ? 0 : 1;
}

}  // namespace

// ---- SeasonMissions ----

SeasonMissions::SeasonMissions(bool shouldMissionsRotate, foundation::LocalDateTime refreshTime,
                               MissionList missions, SeasonMissionsContainerType type)
    : m_ShouldMissionsRotate(shouldMissionsRotate),
      m_RefreshTime(refreshTime),
      m_Missions(std::move(missions)),
      m_Type(type) {
  for (auto& m : m_Missions) {
    if (m) TakeIn(*m);
  }
}

// The handlers on the missions capture this object, so they have to come off before it goes.
SeasonMissions::~SeasonMissions() { Dispose(); }

// Notes the handler ids along with the mission, since LetGo needs them to unsubscribe.
void SeasonMissions::TakeIn(IMission& mission) {
  Listening l{&mission, 0, 0};
  l.progressed = mission.OnMissionProgressed.Add([this] { OnMissionProgressed.Invoke(); });
  // Sorts before passing the event on, so listeners see the new order and positions remembered
  // from before may be stale. Sorting moves the owning pointers only; the mission raising the
  // event keeps its address.
  l.completed = mission.OnMissionCompleted.Add([this] {
    Reorder();
    OnMissionCompleted.Invoke(m_Type);
  });
  m_Listening.push_back(l);
}

// Must run while the mission is alive, because the handlers are removed from the mission itself. A
// mission not listened to is ignored.
void SeasonMissions::LetGo(IMission& mission) {
  auto it = std::find_if(m_Listening.begin(), m_Listening.end(),
                         [&](const Listening& l) { return l.mission == &mission; });
  if (it == m_Listening.end()) return;
  mission.OnMissionProgressed.Remove(it->progressed);
  mission.OnMissionCompleted.Remove(it->completed);
  m_Listening.erase(it);
}

void SeasonMissions::RotateMissions(foundation::LocalDateTime newRefreshTime, MissionList newMissions) {
  m_RefreshTime = newRefreshTime;
  for (auto& m : m_Missions) {
    if (m) LetGo(*m);
  }
  // Destroys the old missions, which is why they were let go first.
  m_Missions = std::move(newMissions);
  for (auto& m : m_Missions) {
    if (m) TakeIn(*m);
  }
  // Raised last, so listeners find the new missions and refresh time in place.
  OnMissionsRotated.Invoke();
}

// An index outside the list throws std::out_of_range, a negative one too, since the cast makes it
// huge. No event is raised and nothing is saved here; SkipMission does the saving.
void SeasonMissions::ReplaceMission(int missionIndex, std::unique_ptr<IMission> mission) {
  std::unique_ptr<IMission>& slot = m_Missions.at(static_cast<std::size_t>(missionIndex));
  if (slot) LetGo(*slot);
  slot = std::move(mission);
  if (slot) TakeIn(*slot);
}

// Stable, so missions of equal rank keep their order: A in progress, B claimed, C complete, D in
// progress becomes C, A, D, B.
void SeasonMissions::Reorder() {
  std::stable_sort(m_Missions.begin(), m_Missions.end(), [](const auto& a, const auto& b) {
    return OrderOf(*a) < OrderOf(*b);
  });
}

// May be called again, as by the destructor: the second call finds an empty list.
void SeasonMissions::Dispose() {
  for (auto& m : m_Missions) {
    if (m) LetGo(*m);
  }
  m_Missions.clear();
}

// Replaces the stored list in its current order. A mission is stored with its settings id, and
// Init looks for that setting in the pool again.
void SeasonMissions::StoreInto(SerializedSeasonMissions& stored) const {
  stored.ShouldMissionsRotate = m_ShouldMissionsRotate;
  stored.RefreshTime = m_RefreshTime;
  stored.Missions.clear();
  for (const auto& m : m_Missions) {
    SerializableMission s;
    s.SettingsId = m->SettingsId();
    s.Task = m->GetSerializableTask();
    s.IsClaimed = m->IsClaimed();
    s.CanBeSkipped = m->CanBeSkipped();
    stored.Missions.push_back(std::move(s));
  }
}

// ---- SeasonMissionsManager ----

std::unique_ptr<SeasonMissions>& SeasonMissionsManager::Slot(SeasonMissionsContainerType type) {
  switch (type) {
    case SeasonMissionsContainerType::Daily:
      return m_DailyMissions;
    case SeasonMissionsContainerType::Weekly:
      return m_WeeklyMissions;
    case SeasonMissionsContainerType::Seasonal:
      return m_SeasonalMissions;
  }
  throw std::out_of_range("containerType");
}

SerializedSeasonMissions& SeasonMissionsManager::Stored(SeasonMissionsContainerType type) {
  switch (type) {
    case SeasonMissionsContainerType::Daily:
      return m_Data->DailyMissions();
    case SeasonMissionsContainerType::Weekly:
      return m_Data->WeeklyMissions();
    case SeasonMissionsContainerType::Seasonal:
      return m_Data->SeasonalMissions();
  }
  throw std::out_of_range("containerType");
}

// Null before the slot is first filled and after Dispose. The const_cast only lets this getter
// share Slot; nothing is modified.
SeasonMissions* SeasonMissionsManager::GetMissions(SeasonMissionsContainerType containerType) const {
  return const_cast<SeasonMissionsManager*>(this)->Slot(containerType).get();
}

void SeasonMissionsManager::Init(SeasonsData& data, const SeasonConfig* currentSeasonConfig,
                                 bool inSeason, Notifier notifyNewMissions,
                                 Notifier notifyCompletedMissions) {
  m_Data = &data;
  m_CurrentSeasonConfig = currentSeasonConfig;
  m_OnNewMissionsCallback = std::move(notifyNewMissions);
  m_OnCompletedMissionCallback = std::move(notifyCompletedMissions);
  // Record, configuration and callbacks are kept even outside a season, so that CreateMissions can
  // work later. Containers already present are left alone.
  if (!inSeason || !m_CurrentSeasonConfig) return;
  for (SeasonMissionsContainerType type : kTypes) {
    const SerializedSeasonMissions& stored = Stored(type);
    const auto& pool = m_CurrentSeasonConfig->m_SeasonConfigMissions.GetConfigForType(type).m_Missions;
    MissionList missions;
    for (const SerializableMission& s : stored.Missions) {
      // A mission whose setting left the pool is dropped (the factory logs it).
      if (auto m = m_MissionFactory.RecreateMissionFromStruct(s, pool)) missions.push_back(std::move(m));
    }
    // The rotation flag and refresh time come from the record and not from the pool, so a reload
    // keeps the running schedule.
    Slot(type) = MakeContainer(type, stored.ShouldMissionsRotate, stored.RefreshTime, std::move(missions));
  }
  ReorderAll();
}

std::unique_ptr<SeasonMissions> SeasonMissionsManager::MakeContainer(
    SeasonMissionsContainerType type, bool rotate, foundation::LocalDateTime refreshTime,
    MissionList missions) {
  auto container = std::make_unique<SeasonMissions>(rotate, refreshTime, std::move(missions), type);
  // These handlers capture the manager, which owns the container, so the manager must stay at its
  // address. Progress in one container saves all three.
  container->OnMissionProgressed.Add([this] { SaveMissions(); });
  container->OnMissionsRotated.Add([this] {
    if (m_OnNewMissionsCallback) m_OnNewMissionsCallback();
  });
  // The counter is raised before the callback runs, so the callback reads the new total.
  container->OnMissionCompleted.Add([this](SeasonMissionsContainerType t) {
    switch (t) {
      case SeasonMissionsContainerType::Daily:
        m_Data->SetDailyMissionsCompleted(m_Data->DailyMissionsCompleted() + 1);
        break;
      case SeasonMissionsContainerType::Weekly:
        m_Data->SetWeeklyMissionsCompleted(m_Data->WeeklyMissionsCompleted() + 1);
        break;
      case SeasonMissionsContainerType::Seasonal:
        m_Data->SetSeasonalMissionsCompleted(m_Data->SeasonalMissionsCompleted() + 1);
        break;
    }
    engine::log::Info("Season mission complete");
    if (m_OnCompletedMissionCallback) m_OnCompletedMissionCallback();
  });
  return container;
}

MissionList SeasonMissionsManager::MissionsForPool(const SeasonsConfigMissionsContainer& pool,
                                                   float difficultyModifier) {
  // Asking for 3 missions from a pool of 2 gives 2. If the factory returns no list, the container
  // gets an empty one.
  const int count = std::min(pool.m_AmountOfMissionsPerRotation, static_cast<int>(pool.m_Missions.size()));
  std::optional<MissionList> missions =
      m_MissionFactory.CreateMissions(count, pool.m_Missions, pool.m_CanMissionBeSkipped, difficultyModifier);
  return missions ? std::move(*missions) : MissionList{};
}

// The first refresh is counted from the season's start and not from now: with a rotation of 7
// days, a season started on the 1st refreshes on the 8th. If that has already passed,
// RotateMissionsIfNeeded catches up.
void SeasonMissionsManager::CreateMissions() {
  if (!m_Data || !m_CurrentSeasonConfig) return;
  for (SeasonMissionsContainerType type : kTypes) {
    const SeasonsConfigMissionsContainer& pool =
        m_CurrentSeasonConfig->m_SeasonConfigMissions.GetConfigForType(type);
    if (auto& old = Slot(type)) old->Dispose();
    Slot(type) = MakeContainer(type, pool.m_ShouldMissionsRotate,
                               m_Data->StartingTime() + Days(pool.m_RotationInDays),
                               MissionsForPool(pool, 1.0f));
  }
  SaveMissions();
}

void SeasonMissionsManager::SaveMissions() {
  if (!m_Data) return;
  for (SeasonMissionsContainerType type : kTypes) {
    // A type without a container keeps what was stored for it before.
    if (SeasonMissions* container = Slot(type).get()) container->StoreInto(Stored(type));
  }
  m_Data->Save();
}

void SeasonMissionsManager::SkipMission(SeasonMissionsContainerType containerType, int missionIndex) {
  SeasonMissions* container = GetMissions(containerType);
  if (!container || !m_CurrentSeasonConfig) return;
  // Valid only until ReplaceMission, which destroys this mission; its skip flag is therefore read
  // beforehand and passed to the replacement.
  const IMission& skipped = *container->Missions().at(static_cast<std::size_t>(missionIndex));
  const auto& pool = m_CurrentSeasonConfig->m_SeasonConfigMissions.GetConfigForType(containerType);
  std::unique_ptr<IMission> replacement =
      m_MissionFactory.GetSingleMission(container->Missions(), pool.m_Missions, skipped.CanBeSkipped());
  // No setting left outside the container: the skip is refused and the mission stays.
  if (!replacement) return;
  container->ReplaceMission(missionIndex, std::move(replacement));
  SaveMissions();
}

void SeasonMissionsManager::RotateMissionsIfNeeded() {
  if (!m_Data || !m_CurrentSeasonConfig) return;
  const foundation::LocalDateTime now = m_DateTimeProvider.Now();
  for (SeasonMissionsContainerType type : kTypes) {
    SeasonMissions* container = GetMissions(type);
    // A refresh time equal to now is already due.
    if (!container || !container->ShouldMissionsRotate() || container->RefreshTime() > now) continue;
    const SeasonsConfigMissionsContainer& pool =
        m_CurrentSeasonConfig->m_SeasonConfigMissions.GetConfigForType(type);
    const auto period = Days(pool.m_RotationInDays);
    if (period <= foundation::LocalDateTime::duration::zero()) continue;  // refused at load too
    foundation::LocalDateTime next = container->RefreshTime();
    // Whole periods at once: the grid stays on the season's start.
    const auto behind = (now - next) / period + 1;
    // With a period of 1 day, a refresh due on day 5 and now at day 7.5, the 2.5 periods are cut
    // to 2, plus 1 makes 3, and next is day 8. Missions are drawn once, however many rotations
    // were missed.
    next += period * behind;
    while (next <= now) next += period;
    container->RotateMissions(next, MissionsForPool(pool, 1.0f));
    // A new daily rotation starts the bonus count afresh, so the next bonus request is back at the
    // first difficulty step.
    if (type == SeasonMissionsContainerType::Daily) m_Data->SetMissionsBonusIteration(0);
    SaveMissions();
  }
}

void SeasonMissionsManager::ClaimMission(IMission& mission, int rewardMultiplier,
                                         SeasonMissionsContainerType missionType) {
  if (!m_Data) return;
  // A mission without a reward can still be claimed and counted.
  if (const game::IRewardConfig* reward = mission.Reward()) {
    m_RewardsManager.GiveReward(*reward, game::EGameLocation::Mission, rewardMultiplier);
    engine::log::Info("Season mission claimed: {} ({} x{})", mission.Description(), reward->Amount(),
                      rewardMultiplier);
  }
  // Has to precede ReorderAll, which ranks by the claimed state.
  mission.Claim();
  switch (missionType) {
    case SeasonMissionsContainerType::Daily:
      m_Data->SetDailyMissionsClaimed(m_Data->DailyMissionsClaimed() + 1);
      break;
    case SeasonMissionsContainerType::Weekly:
      m_Data->SetWeeklyMissionsClaimed(m_Data->WeeklyMissionsClaimed() + 1);
      break;
    case SeasonMissionsContainerType::Seasonal:
      m_Data->SetSeasonalMissionsClaimed(m_Data->SeasonalMissionsClaimed() + 1);
      break;
  }
  // The claimed mission sinks behind the unclaimed ones, so an index the caller holds may now
  // point to another mission.
  ReorderAll();
  SaveMissions();
}

void SeasonMissionsManager::RequestBonusMissions(SeasonMissionsContainerType type) {
  if (!m_Data || !m_CurrentSeasonConfig) return;
  const int t = static_cast<int>(type);
  // Ignores a value outside the enum before Slot could throw for it.
  if (t < 0 || t > 2) return;
  // Raised before the modifier is worked out: the first request gives 1.2, the second 1.4, each
  // adding 0.2 to the base. The three types share this one count.
  m_Data->SetMissionsBonusIteration(m_Data->MissionsBonusIteration() + 1);
  std::unique_ptr<SeasonMissions>& slot = Slot(type);
  // Read before the slot is emptied, so the bonus missions keep the refresh time of the rotation
  // they replace.
  const foundation::LocalDateTime refresh = slot ? slot->RefreshTime() : m_Data->StartingTime();
  const SeasonsConfigMissionsContainer& pool =
      m_CurrentSeasonConfig->m_SeasonConfigMissions.GetConfigForType(type);
  const float modifier = 1.0f + 0.2f * static_cast<float>(m_Data->MissionsBonusIteration());
  if (slot) slot->Dispose();
  slot = MakeContainer(type, pool.m_ShouldMissionsRotate, refresh, MissionsForPool(pool, modifier));
  SaveMissions();
}

int SeasonMissionsManager::BonusIteration() const {
  return m_Data ? m_Data->MissionsBonusIteration() : 0;
}

void SeasonMissionsManager::ReorderAll() {
  for (SeasonMissionsContainerType type : kTypes) {
    if (SeasonMissions* c = GetMissions(type)) c->Reorder();
  }
}

// Saves nothing, so the record keeps the last stored state, and the emptied slots make GetMissions
// return null.
void SeasonMissionsManager::Dispose() {
  for (SeasonMissionsContainerType type : kTypes) {
    if (auto& c = Slot(type)) {
      c->Dispose();
      c.reset();
    }
  }
}

}  // namespace season
