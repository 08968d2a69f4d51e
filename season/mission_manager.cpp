/*
 * Keeps the daily missions: draws them, stores them as text in the preferences, rebuilds them on
 * load and renews them when the stored day differs from today. Each mission in the list has a
 * progress handler that saves the whole list, and its token sits at the same index in
 * m_SaveTokens. A save also announces whether something can be claimed. The timer's day-over event
 * leads back into LoadMissions, so start and renewal share one path. ClaimDailyMissions works
 * through the manager's interface and stores each claim before paying for it.
 */
#include "season/mission_manager.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/economy/i_currency_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "season/mission_factory.h"

namespace season {

namespace {

constexpr int kDailyMissionCount = 3;

std::string EscapeSeparator(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  for (char c : text) {
    if (c == ';') {
      out += "\\u003b";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

void MissionsPersistence::SaveMissions(engine::prefs::IPlayerPrefs& prefs,
                                       const std::vector<std::unique_ptr<IMission>>& missions,
                                       int dayOfMonth) {
  std::vector<nlohmann::ordered_json> texts;
  for (const auto& mission : missions) {
    // GetSerializableTask brings the stored form up to date, so the progress made since the last
    // save is included. The entries of the list must not be null.
    SerializableMission stored{mission->SettingsId(), mission->GetSerializableTask(),
                               mission->IsClaimed(), mission->CanBeSkipped()};
    texts.push_back(stored.ToJson());
  }
  prefs.SetString(MissionSavingKey, JoinStoredTexts(texts));
  // The day goes in with the list and both are flushed by one Save, since LoadMissions judges the
  // list by this day.
  prefs.SetInt(DaySavingKey, dayOfMonth);
  prefs.Save();
}

std::string MissionsPersistence::JoinStoredTexts(const std::vector<nlohmann::ordered_json>& texts) {
  std::string text;
  for (const auto& json : texts) {
    // ';' can only stand inside a JSON string, where its escape reads back the same.
    text += EscapeSeparator(json.dump());
    text += ';';
  }
  return text;
}

// An empty list is stored as an empty text and so counts as no data: the next LoadMissions draws
// again.
bool MissionsPersistence::HasData(const engine::prefs::IPlayerPrefs& prefs) {
  return !prefs.GetString(MissionSavingKey).empty();
}

bool MissionsPersistence::IsTheSameDay(const engine::prefs::IPlayerPrefs& prefs, int dayOfMonth) {
  // The default 0 matches no day of the month, as those run from 1 to 31, so a missing day leads
  // to a new draw.
  return prefs.GetInt(DaySavingKey, 0) == dayOfMonth;
}

std::vector<SerializableMission> MissionsPersistence::LoadMission(
    const engine::prefs::IPlayerPrefs& prefs) {
  const std::string text = prefs.GetString(MissionSavingKey);
  std::vector<SerializableMission> missions;
  std::size_t begin = 0;
  // Each text ends with its separator, so "A;B;" gives A and B, and text after the last ';' is
  // ignored.
  for (std::size_t end = text.find(';'); end != std::string::npos;
       begin = end + 1, end = text.find(';', begin)) {
    const std::string piece = text.substr(begin, end - begin);
    try {
      missions.push_back(SerializableMission::FromJson(nlohmann::json::parse(piece)));
    } catch (const std::exception& e) {
      engine::log::Error("A stored daily mission does not read and is dropped: {}", e.what());
    }
  }
  return missions;
}

void MissionTimer::InitNextDay() {
  // Armed on the 5th at 22:00, with Today at midnight, this gives the 6th at 03:00.
  m_NextDay = m_DateTimeProvider.Today() + std::chrono::hours(24 + 3);
  m_ShouldCount = true;
}

std::chrono::seconds MissionTimer::RemainingTime() const {
  if (!m_ShouldCount) return std::chrono::seconds::zero();
  // Rounded down, so 1.9 seconds left reads as 1.
  const auto left = std::chrono::floor<std::chrono::seconds>(m_NextDay - m_DateTimeProvider.Now());
  return left < std::chrono::seconds::zero() ? std::chrono::seconds::zero() : left;
}

void MissionTimer::Tick() {
  if (!m_ShouldCount) return;
  if (m_NextDay - m_DateTimeProvider.Now() <= foundation::LocalDateTime::duration::zero()) {
    // Cleared before the event is raised, so a handler that calls InitNextDay keeps its new
    // deadline.
    m_ShouldCount = false;
    OnDayOver.Invoke();
  }
}

MissionManager::MissionManager(bool seasonPassEnabled, IMissionFactory& missionFactory,
                               MissionTimer& missionTimer, MissionsConfig missionsConfig,
                               foundation::IDateTimeProvider& dateTimeProvider,
                               engine::prefs::IPlayerPrefs& prefs,
                               game::ICurrencyManager& currencyManager,
                               foundation::ITrackingManager* trackingManager,
                               foundation::IEconomyTracking* economyTracking)
    : m_MissionFactory(missionFactory),
      m_MissionTimer(missionTimer),
      m_MissionsConfig(std::move(missionsConfig)),
      m_DateTimeProvider(dateTimeProvider),
      m_Prefs(prefs),
      m_CurrencyManager(currencyManager),
      m_TrackingManager(trackingManager),
      m_EconomyTracking(economyTracking),
      m_IsFeatureEnabled(!seasonPassEnabled) {
  // The renewal runs only while the daily missions are active.
  m_DayOverToken = m_MissionTimer.OnDayOver.Add([this] {
    if (m_IsFeatureEnabled) LoadMissions();
  });
}

MissionManager::~MissionManager() {
  // The timer is not owned and its handler captures this, so the handler has to go before the
  // manager does.
  m_MissionTimer.OnDayOver.Remove(m_DayOverToken);
  UnsubscribeAll();
}

int MissionManager::DayOfMonth() {
  const auto day = std::chrono::floor<std::chrono::days>(m_DateTimeProvider.Now());
  return static_cast<int>(static_cast<unsigned>(std::chrono::year_month_day{day}.day()));
}

// Appends the save token, so missions have to be subscribed in list order for UnsubscribeAll and
// ReplaceMission to find each token at its mission's index.
void MissionManager::Subscribe(IMission& mission) {
  m_SaveTokens.push_back(mission.OnMissionProgressed.Add([this] { SaveMissions(); }));
  // The list owns its missions, so this handler never outlives the manager.
  IMission* completed = &mission;
  mission.OnMissionCompleted.Add([completed] {
    engine::log::Info("Daily mission complete: {} ({})", completed->Description(),
                      completed->SettingsId());
  });
}

void MissionManager::UnsubscribeAll() {
  for (std::size_t i = 0; i < m_DailyMissions.size() && i < m_SaveTokens.size(); ++i) {
    if (m_DailyMissions[i]) m_DailyMissions[i]->OnMissionProgressed.Remove(m_SaveTokens[i]);
  }
  m_SaveTokens.clear();
}

void MissionManager::InitMissions() {
  if (m_IsFeatureEnabled && !m_IsInitialized) {
    LoadMissions();
    // Set after LoadMissions, because CreateDailyMissions, which it may run, clears the flag.
    m_IsInitialized = true;
  }
  // Armed on each call, also with the feature off; the day-over handler checks the flag itself.
  m_MissionTimer.InitNextDay();
}

void MissionManager::LoadMissions() {
  if (!m_IsFeatureEnabled) return;
  UnsubscribeAll();
  const int today = DayOfMonth();
  if (!MissionsPersistence::HasData(m_Prefs) || !MissionsPersistence::IsTheSameDay(m_Prefs, today)) {
    CreateDailyMissions(kDailyMissionCount);
    // The drawn missions have been stored and are about to be replaced by rebuilt ones. Clearing
    // their tokens lets the rebuilt missions' tokens start again at index 0.
    UnsubscribeAll();
    // Raised while the list still holds the drawn objects, which are destroyed below, so a handler
    // must not keep pointers to them; OnMissionsReset follows once the final list stands.
    OnNewMissionsAvailable.Invoke();
  }
  std::vector<std::unique_ptr<IMission>> rebuilt;
  for (const SerializableMission& stored : MissionsPersistence::LoadMission(m_Prefs)) {
    // A mission whose setting left the pool is dropped (the factory logs it).
    if (auto mission = m_MissionFactory.RecreateMissionFromStruct(stored, m_MissionsConfig.m_MissionConfigs)) {
      rebuilt.push_back(std::move(mission));
    }
  }
  m_DailyMissions = std::move(rebuilt);
  for (auto& mission : m_DailyMissions) Subscribe(*mission);
  OnMissionsReset.Invoke();
}

void MissionManager::CreateDailyMissions(int missionCount) {
  UnsubscribeAll();
  std::optional<MissionList> missions =
      m_MissionFactory.CreateMissions(missionCount, m_MissionsConfig.m_MissionConfigs, true, 1.0f);
  // Too small a pool (logged by the factory) leaves no missions for the day.
  m_DailyMissions = missions ? std::move(*missions) : MissionList{};
  for (auto& mission : m_DailyMissions) Subscribe(*mission);
  m_IsInitialized = false;
  // A new set of missions brings a new global reward, also in a session that runs past the
  // renewal.
  m_Prefs.SetInt(MissionsPersistence::GlobalRewardKey, 0);
  SaveMissions();
}

void MissionManager::ReplaceMission(int missionIndex) {
  if (missionIndex < 0 || missionIndex >= static_cast<int>(m_DailyMissions.size())) {
    engine::log::Error("No daily mission at index {} to replace", missionIndex);
    return;
  }
  // The current list, with the mission to be replaced in it, is excluded, so the same setting does
  // not come straight back. Without a replacement the old mission stays.
  std::unique_ptr<IMission> replacement =
      m_MissionFactory.GetSingleMission(m_DailyMissions, m_MissionsConfig.m_MissionConfigs, true);
  if (!replacement) return;
  m_DailyMissions[missionIndex]->OnMissionProgressed.Remove(m_SaveTokens[missionIndex]);
  m_DailyMissions[missionIndex] = std::move(replacement);
  // Subscribe appends; the new mission's token belongs at the index.
  Subscribe(*m_DailyMissions[missionIndex]);
  // With tokens a, b, c and index 1, Subscribe makes a, b, c, d; d is copied over b and the tail
  // dropped, leaving a, d, c.
  m_SaveTokens[missionIndex] = m_SaveTokens.back();
  m_SaveTokens.pop_back();
  SaveMissions();
}

// Runs on each progress of a subscribed mission. While one is complete and unclaimed, each save
// raises OnMissionsClaimAvailable again, so handlers must accept repeats.
void MissionManager::SaveMissions() {
  if (!m_IsFeatureEnabled) return;
  MissionsPersistence::SaveMissions(m_Prefs, m_DailyMissions, DayOfMonth());
  CheckClaimable();
}

bool MissionManager::IsClaimableMissionsAvailable() const {
  return std::any_of(m_DailyMissions.begin(), m_DailyMissions.end(),
                     [](const auto& m) { return m->IsComplete() && !m->IsClaimed(); });
}

void MissionManager::CheckClaimable() {
  if (IsClaimableMissionsAvailable()) OnMissionsClaimAvailable.Invoke();
}

void MissionManager::GiveCoinReward(std::int32_t rewardAmount, bool rvUsed) {
  m_CurrencyManager.AddCoins(rewardAmount);
  if (m_EconomyTracking) {
    // The balance is read after the coins are added, so the tracked total is the one after the
    // reward.
    m_EconomyTracking->TrackMissionsRewards(rewardAmount, m_CurrencyManager.Coins(), rvUsed);
  }
}

bool MissionManager::IsGlobalRewardTaken() const {
  return m_Prefs.GetInt(MissionsPersistence::GlobalRewardKey, 0) != 0;
}

void MissionManager::SetGlobalRewardTaken() {
  m_Prefs.SetInt(MissionsPersistence::GlobalRewardKey, 1);
  m_Prefs.Save();
}

void MissionManager::OnMissionsClaimed(const std::string& claimedIds) {
  if (m_TrackingManager) {
    m_TrackingManager->TrackCustomEvent("daily_mission_claimed", {{"mission_ids", claimedIds}});
  }
}

std::string ClaimDailyMissions(IMissionManager& missions, game::IRewardsManager& rewards,
                               int multiplier, bool rvUsed) {
  std::string claimedIds;
  for (const auto& mission : missions.DailyMissions()) {
    if (!mission->IsComplete() || mission->IsClaimed()) continue;
    mission->Claim();
    missions.SaveMissions();
    if (mission->Reward()) {
      rewards.GiveReward(*mission->Reward(), game::EGameLocation::Mission, multiplier);
    }
    // Each id is followed by a comma, so claiming 4 and 9 gives "4,9,"; an empty text means
    // nothing was claimed.
    claimedIds += std::to_string(mission->SettingsId()) + ",";
  }
  if (!claimedIds.empty()) missions.OnMissionsClaimed(claimedIds);
  const auto& list = missions.DailyMissions();
  // An empty list is ruled out first, because all_of is true for it and would pay the global
  // reward for no missions.
  const bool allComplete = !list.empty() && std::all_of(list.begin(), list.end(), [](const auto& m) {
    return m->IsComplete();
  });
  if (allComplete && !missions.IsGlobalRewardTaken()) {
    // Stored as taken before the coins are added, so an interruption in between cannot lead to a
    // second payment. With an award of 2000 and a multiplier of 2 it pays 4000.
    missions.SetGlobalRewardTaken();
    missions.GiveCoinReward(missions.GlobalCoinsAward() * multiplier, rvUsed);
  }
  missions.SaveMissions();
  return claimedIds;
}

}  // namespace season
