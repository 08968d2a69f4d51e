/*
 * Carries a season from points to rewards and reports its milestones. Points added to the tiers
 * manager are paid out one regular tier after another, what is left waits toward the next tier,
 * and stars tiers are bought singly from the same balance. The rewards manager reads the regular
 * tier reached and the claim marks to decide what may be granted. Both managers work on
 * SeasonsData, so a tier gained in one is claimable in the other at once. The tracker turns these
 * milestones into custom events and keeps no progress of its own.
 */
#include "season/season_tiers.h"

#include <chrono>

#include "engine/log/log.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/rewards/i_rewards_manager.h"
#include "season/i_seasons_events_communicator.h"
#include "season/seasons_data.h"

namespace season {

// ---- SeasonsTracker ----

void SeasonsTracker::Send(const std::string& name, std::int64_t eventId,
                          std::vector<std::pair<std::string, std::string>> properties) {
  // Without a tracking manager each event is dropped silently, so callers need not check for one.
  if (!m_TrackingManager) return;
  std::map<std::string, std::string> all{{"event_id", std::to_string(eventId)},
                                         {"event_type", "Season"}};
  // Assigned by key after the two common entries, so a property named event_id or event_type would
  // replace the common value.
  for (auto& [key, value] : properties) all[key] = std::move(value);
  m_TrackingManager->TrackCustomEvent(name, all);
}

void SeasonsTracker::TrackEventStart(std::int64_t eventId) { Send("event_start", eventId, {}); }

void SeasonsTracker::TrackEventImpression(std::int64_t eventId) {
  Send("event_impression", eventId, {});
}

void SeasonsTracker::TrackAnticipationScreen(std::int64_t eventId, std::int64_t seconds) {
  Send("event_screen_shown", eventId, {{"anticipation_time_seconds", std::to_string(seconds)}});
}

// The points are whatever the caller passes: AddSeasonPoints hands over the amount just added, not
// the balance. The tier goes out under two keys, tier and position.
void SeasonsTracker::TrackEventProgression(std::int64_t eventId, std::int32_t points,
                                           std::int32_t tier) {
  Send("event_progression", eventId,
       {{"points_collected", std::to_string(points)},
        {"tier", std::to_string(tier)},
        {"position", std::to_string(tier)}});
}

void SeasonsTracker::TrackEventFinish(std::int32_t currentTier, const SeasonsData& data) {
  // Packs three counters into one property, for example "Daily:4,Weekly:2,Seasonal:1".
  auto counts = [](std::int32_t d, std::int32_t w, std::int32_t s) {
    return "Daily:" + std::to_string(d) + ",Weekly:" + std::to_string(w) +
           ",Seasonal:" + std::to_string(s);
  };
  Send("event_finish", data.EventId(),
       {{"position", std::to_string(currentTier)},
        {"missions_completed", counts(data.DailyMissionsCompleted(), data.WeeklyMissionsCompleted(),
                                      data.SeasonalMissionsCompleted())},
        {"missions_claimed", counts(data.DailyMissionsClaimed(), data.WeeklyMissionsClaimed(),
                                    data.SeasonalMissionsClaimed())},
        {"total_points", std::to_string(data.TotalPoints())}});
}

// ---- SeasonTiersManager ----

std::int32_t SeasonTiersManager::CurrentRewardTier() const { return m_Data.CurrentTier(); }
std::int32_t SeasonTiersManager::SeasonPoints() const { return m_Data.SeasonPoints(); }
// Regular and stars tiers counted as one ladder: 30 regular tiers and 2 stars tiers give 32.
std::int32_t SeasonTiersManager::CurrentReachedTier() const {
  return m_Data.CurrentTier() + m_Data.StarsTier();
}
// One tier per configured step. Without a season it is 0, which keeps AddSeasonPoints from
// climbing at all.
std::int32_t SeasonTiersManager::MaxRewardTier() const {
  return m_CurrentSeasonConfig
             ? static_cast<std::int32_t>(m_CurrentSeasonConfig->m_RewardListConfig.m_SeasonSteps.size())
             : 0;
}

// The surcharge depends on the stars tiers already collected, not on the tier asked about: with 3
// collected, any tier costs its configured points plus 6.
std::int32_t SeasonTiersManager::GetSeasonPointsForTier(std::int32_t tier) const {
  const std::int32_t base = m_CurrentSeasonConfig ? m_CurrentSeasonConfig->GetSeasonPoints(tier) : 0;
  return base + 2 * m_Data.StarsTier();
}

// Adds to the spendable balance and to the lifetime total, and only the balance is reduced by
// climbing. With steps 10, 20 and 30, adding 35 pays 10 (25 left, tier 1), then 20 (5 left, tier
// 2), and stops as 5 is below 30.
void SeasonTiersManager::AddSeasonPoints(std::int32_t amount) {
  m_Data.SetSeasonPoints(m_Data.SeasonPoints() + amount);
  m_Data.SetTotalPoints(m_Data.TotalPoints() + amount);
  // At the last regular tier the loop stops and further points pile up in the balance, where
  // IncreaseStarsTier can spend them.
  const std::int32_t last = MaxRewardTier();
  while (m_Data.CurrentTier() < last && m_Data.SeasonPoints() >= NextTierSeasonPoints()) {
    // Pay before raising the tier: the price is worked out from the current tier, so the other
    // order would charge for the tier after.
    m_Data.SetSeasonPoints(m_Data.SeasonPoints() - NextTierSeasonPoints());
    m_Data.SetCurrentTier(m_Data.CurrentTier() + 1);
    engine::log::Info("Season: tier {} reached", m_Data.CurrentTier());
    // Reached only on the step that arrives at the last tier, since the loop is not entered again
    // from there. The season is identified by the month and year it started in, not by those of
    // the win.
    if (m_Data.CurrentTier() == last && m_SeasonsEventsCommunicator) {
      const std::chrono::year_month_day ymd{
          std::chrono::floor<std::chrono::days>(m_Data.StartingTime())};
      m_SeasonsEventsCommunicator->OnSeasonWon.Invoke(
          foundation::OnSeasonWonData{static_cast<int>(static_cast<unsigned>(ymd.month())),
                                      static_cast<int>(ymd.year())});
    }
  }
  // Sent once per call, after all the climbing, even when no tier was gained.
  if (m_Tracker) m_Tracker->TrackEventProgression(m_Data.EventId(), amount, m_Data.CurrentTier());
}

bool SeasonTiersManager::IncreaseStarsTier() {
  // Read before the stars tier goes up, because each one collected makes the next 2 points dearer.
  const std::int32_t cost = NextTierSeasonPoints();
  if (m_Data.SeasonPoints() < cost) return false;
  m_Data.SetSeasonPoints(m_Data.SeasonPoints() - cost);
  m_Data.SetStarsTier(m_Data.StarsTier() + 1);
  // Raised after both writes, so listeners already read the new balance and stars tier.
  OnStarsTierClaimed.Invoke();
  return true;
}

// ---- SeasonRewardsManager ----

bool SeasonRewardsManager::IsRewardClaimed(std::int32_t tier, bool premium) const {
  return m_Data.IsRewardClaimed(tier, premium);
}

// Compares with the regular tier alone; stars tiers do not open any reward.
bool SeasonRewardsManager::CanBeClaimed(std::int32_t tier, const SeasonRewardConfig& config) const {
  return m_Data.CurrentTier() >= tier && !m_Data.IsRewardClaimed(tier, config.m_Premium);
}

void SeasonRewardsManager::ClaimReward(std::int32_t tier, const SeasonRewardConfig& config) {
  if (!CanBeClaimed(tier, config)) return;
  // A step without a reward grants nothing but is still marked below, so it stops counting as
  // pending.
  if (config.m_Reward) {
    m_RewardsManager.GiveReward(*config.m_Reward, game::EGameLocation::Seasons, 1);
    engine::log::Info("Season: tier {} {} reward granted ({} x{})", tier,
                      config.m_Premium ? "premium" : "regular", config.m_Reward->TypeName(),
                      config.m_Reward->Amount());
  }
  m_Data.ClaimReward(tier, config.m_Premium);
}

// Relies on ClaimReward to pass over tiers not reached or already claimed, so calling it again
// grants nothing more. Each mark is saved on its own.
void SeasonRewardsManager::ClaimPendingRewards() {
  if (!m_RewardsListConfig) return;
  for (const SeasonStepConfig& step : m_RewardsListConfig->m_SeasonSteps) {
    ClaimReward(step.m_Tier, step.m_RewardConfig);
    ClaimReward(step.m_Tier, step.m_PremiumRewardConfig);
  }
}

// Counts regular and premium rewards separately: two reached tiers with nothing claimed make 4.
std::int32_t SeasonRewardsManager::GetPendingRewards() const {
  if (!m_RewardsListConfig) return 0;
  std::int32_t count = 0;
  for (const SeasonStepConfig& step : m_RewardsListConfig->m_SeasonSteps) {
    if (CanBeClaimed(step.m_Tier, step.m_RewardConfig)) ++count;
    if (CanBeClaimed(step.m_Tier, step.m_PremiumRewardConfig)) ++count;
  }
  return count;
}

// Sums up what could be claimed now without claiming it, in the order the rewards first appear.
// The entries point into the reward list, so they must not outlive it.
std::vector<RewardSummary> SeasonRewardsManager::GetUnclaimedRewards() const {
  std::vector<RewardSummary> list;
  if (!m_RewardsListConfig) return list;
  auto add = [&list](const SeasonRewardConfig& reward) {
    const std::int32_t amount = reward.m_Reward ? reward.m_Reward->Amount() : 0;
    for (RewardSummary& entry : list) {
      // Matching rewards share the entry of the first one: two of 50 that compare equal become a
      // single entry of 100.
      if (entry.Config->Equals(reward)) {
        entry.Amount += amount;
        return;
      }
    }
    list.emplace_back(&reward, amount);
  };
  for (const SeasonStepConfig& step : m_RewardsListConfig->m_SeasonSteps) {
    if (CanBeClaimed(step.m_Tier, step.m_RewardConfig)) add(step.m_RewardConfig);
    if (CanBeClaimed(step.m_Tier, step.m_PremiumRewardConfig)) add(step.m_PremiumRewardConfig);
  }
  return list;
}

}  // namespace season
