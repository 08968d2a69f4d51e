/*
 * Ties the season's configuration, tiers, rewards, missions and analytics to one saved record. The
 * configuration is looked up from the record's start time, at construction and again in OnJoin,
 * and UseSeason passes it to the tiers and the rewards. The life cycle drives the On... hooks,
 * while player actions such as JoinEarly and ClaimSeason go back to it through m_Lifecycle, which
 * is null until SetLifecycle is called. Without a configuration or a life cycle, the queries here
 * fall back to neutral answers.
 */
#include "season/seasons_manager.h"

#include <algorithm>
#include <chrono>
#include <exception>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "season/seasons_data.h"

namespace season {

namespace {

// The config getters return references, so the case without a season needs objects that outlive
// the call.
const SeasonRewardListConfig kNoTiers{};
const SeasonVisualConfig kNoVisuals{};

// A finished season with rewards still unclaimed counts as well, so after a restart the missions
// are initialized as for a season under way.
bool InSeason(const SeasonsData& data) {
  return data.State() == foundation::EventState::PlayerInEvent ||
         data.State() == foundation::EventState::ExistRewardNotClaimed;
}

}  // namespace

// The tiers and rewards start with null configurations, which UseSeason fills in below. The body
// must read m_Settings and m_Remote, since the parameters have been moved from.
SeasonPass::SeasonPass(bool isFeatureEnabled, SeasonsData& data, SeasonsManagerSettings settings,
                       SeasonRemoteConfig remote, game::IRewardsManager& rewardsManager,
                       IMissionFactory& missionFactory,
                       foundation::IDateTimeProvider& dateTimeProvider,
                       engine::prefs::IPlayerPrefs& prefs, foundation::ITrackingManager* tracking,
                       ISeasonsEventsCommunicator* seasonsEventsCommunicator)
    : m_IsFeatureEnabled(isFeatureEnabled),
      m_Data(data),
      m_Settings(std::move(settings)),
      m_Remote(std::move(remote)),
      m_RewardsManager(rewardsManager),
      m_DateTimeProvider(dateTimeProvider),
      m_Prefs(prefs),
      m_Tracker(tracking),
      m_Tiers(data, &m_Tracker, seasonsEventsCommunicator, nullptr),
      m_Rewards(rewardsManager, nullptr, data),
      m_Missions(rewardsManager, missionFactory, dateTimeProvider) {
  // When the lookup throws, UseSeason is not reached: the configuration stays null, construction
  // goes on and the missions are initialized with null.
  try {
    UseSeason(&m_Settings.GetSeasonForDate(m_Data.StartingTime(), m_Remote));
  } catch (const std::exception& e) {
    engine::log::Error("The season pass has no season for its record: {}", e.what());
  }
  m_Missions.Init(m_Data, m_CurrentSeasonConfig, InSeason(m_Data),
                  [this] { OnSeasonMissionsRotated.Invoke(); },
                  [this] { OnSeasonMissionCompleted.Invoke(); });
}

// The callbacks given to Init capture this, so the missions are disposed while the other members
// still exist.
SeasonPass::~SeasonPass() { m_Missions.Dispose(); }

void SeasonPass::SetLifecycle(ISeasonLifecycle* lifecycle) { m_Lifecycle = lifecycle; }

// Sets all three holders together so that they cannot disagree about the season. The reward list
// pointer points inside the season's own configuration and is valid only as long as it is.
void SeasonPass::UseSeason(SeasonConfig* season) {
  m_CurrentSeasonConfig = season;
  m_Tiers.SetSeason(season);
  m_Rewards.SetRewardList(season ? &season->m_RewardListConfig : nullptr);
}

std::int64_t SeasonPass::EventIdOrZero() const { return m_Data.EventId(); }

// The record must already hold the new start time, because the lookup uses it. If that throws, the
// join work ends here: no missions are created and no start is tracked.
void SeasonPass::OnJoin() {
  m_Prefs.SetInt(SeasonShownKey, 0);
  try {
    UseSeason(&m_Settings.GetSeasonForDate(m_Data.StartingTime(), m_Remote));
  } catch (const std::exception& e) {
    engine::log::Error("The season pass has no season for its start: {}", e.what());
    return;
  }
  // False, unlike at construction: this season's missions are not restored but drawn by
  // CreateMissions, which needs this Init first.
  m_Missions.Init(m_Data, m_CurrentSeasonConfig, false,
                  [this] { OnSeasonMissionsRotated.Invoke(); },
                  [this] { OnSeasonMissionCompleted.Invoke(); });
  m_Missions.CreateMissions();
  m_Tracker.TrackEventStart(m_Data.EventId());
  engine::log::Info("Season joined: {} tiers, starting {}", m_Tiers.MaxRewardTier(),
                    foundation::FormatDateTime(m_Data.StartingTime(), "yyyy-MM-dd HH:mm"));
}

void SeasonPass::OnJoined() { OnSeasonJoined.Invoke(); }

void SeasonPass::OnTickInSeason() { m_Missions.RotateMissionsIfNeeded(); }

void SeasonPass::OnClaim() {
  // Tracked before the grant, so the tracker is handed the record as the player left it.
  m_Tracker.TrackEventFinish(m_Tiers.CurrentRewardTier(), m_Data);
  m_Rewards.ClaimPendingRewards();
}

void SeasonPass::OnReset() { m_Data.Reset(); }

std::int64_t SeasonPass::AnticipationSeconds() const {
  // Before the scheduler placed a season the record's start is the smallest date: nothing to
  // count down to, so only an announced season counts.
  if (!m_Lifecycle || !m_Lifecycle->IsAnticipationPeriod()) return 0;
  // The cast drops fractions and the maximum removes negatives: 90.5 s gives 90, and a start 3 s
  // ago gives 0.
  return std::max<std::int64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(m_Lifecycle->AnticipationTime()).count(), 0);
}

std::int64_t SeasonPass::RemainingSeconds() const {
  if (!m_Lifecycle) return 0;
  return std::max<std::int64_t>(
      std::chrono::duration_cast<std::chrono::seconds>(m_Lifecycle->RemainingTime()).count(), 0);
}

// The tier is raised before the stars are given, so a refusal grants nothing. Without tiers the
// first comparison is 0 < 0, which is false, hence the separate check for MaxRewardTier() <= 0.
bool SeasonPass::CollectStarsTier(std::int32_t stars) {
  // The tiers manager leaves the last regular tier to its caller; the machine opens only there.
  if (CurrentRewardTier() < MaxRewardTier() || MaxRewardTier() <= 0) return false;
  if (!m_Tiers.IncreaseStarsTier()) return false;
  m_RewardsManager.GiveReward(game::StarsRewardConfig(stars), game::EGameLocation::Seasons, 1);
  engine::log::Info("Season: stars tier {} collected for {} stars", m_Data.StarsTier(), stars);
  return true;
}

std::int64_t SeasonPass::SecondsToMissionsRotation(SeasonMissionsContainerType type) const {
  const SeasonMissions* missions = GetMissions(type);
  // -1 means no rotation at all, while 0 means one is due: a refresh time 5 s in the past gives 0.
  if (!missions || !missions->ShouldMissionsRotate()) return -1;
  const auto left = missions->RefreshTime() - m_DateTimeProvider.Now();
  return std::max<std::int64_t>(std::chrono::duration_cast<std::chrono::seconds>(left).count(), 0);
}

void SeasonPass::JoinEarly() {
  if (!CanJoinEarly()) {
    engine::log::Warning("Season: no announced season to join early");
    return;
  }
  // Logged before joining, since AnticipationSeconds() returns 0 once the anticipation period is
  // over.
  engine::log::Info("Season: joined early, {} s before the start", AnticipationSeconds());
  m_Lifecycle->JoinEvent();
}

void SeasonPass::ClaimSeason() {
  if (m_Lifecycle && m_Lifecycle->ExistNonClaimedReward()) m_Lifecycle->ClaimEvent();
}

std::string SeasonPass::CurrentSeasonSmallIcon() const {
  return m_CurrentSeasonConfig ? m_CurrentSeasonConfig->m_VisualConfig.m_IconSmall : std::string();
}

const SeasonRewardListConfig& SeasonPass::RewardListConfig() const {
  return m_CurrentSeasonConfig ? m_CurrentSeasonConfig->m_RewardListConfig : kNoTiers;
}

const SeasonVisualConfig& SeasonPass::VisualConfig() const {
  return m_CurrentSeasonConfig ? m_CurrentSeasonConfig->m_VisualConfig : kNoVisuals;
}

bool SeasonPass::ShouldShowInfoPopup() const {
  // The default of 1 means no popup when the key was never written; OnJoin writes 0 and
  // SeasonShown writes 1.
  return IsPlayerInSeason() && m_Prefs.GetInt(SeasonShownKey, 1) == 0;
}

void SeasonPass::SeasonShown() { m_Prefs.SetInt(SeasonShownKey, 1); }

// Compares times only; whether the player has joined is a separate question for
// IsPlayerInSeason().
bool SeasonPass::IsEarlyAccess() const { return m_DateTimeProvider.Now() < m_Data.StartingTime(); }

}  // namespace season
