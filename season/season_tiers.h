#pragma once
// The ladder of a season and what climbs it. Points climb the regular tiers (each costs its step's
// points, what is left stays in the current tier); reaching the last tier wins the season, once.
// Past it the ladder goes on as stars tiers, each 2 points dearer than the one before, collected
// one at a time. The tier rewards (a regular and a premium one per tier) are claimable from the
// tier reached on, each once; a reward is granted first and its mark saved right after, so a kill
// between two grants never grants one twice.
//
//   SeasonTiersManager tiers(data, &tracker, &communicator, &season);
//   tiers.AddSeasonPoints(35);             // steps 10, 20, 30: tier 2 with 5 points left
//   SeasonRewardsManager rewards(rewardsService, season.m_RewardListConfig, data);
//   rewards.ClaimPendingRewards();         // every claimable reward, regular before premium

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/event.h"
#include "game/rewards/i_reward_config.h"
#include "season/season_config.h"

namespace game {
class IRewardsManager;
}  // namespace game

namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace season {

class ISeasonsEventsCommunicator;
class SeasonsData;

// The season pass's analytics (the timed events' names, with the type "Season").
class SeasonsTracker {
 public:
  explicit SeasonsTracker(foundation::ITrackingManager* trackingManager)
      : m_TrackingManager(trackingManager) {}
  void TrackEventStart(std::int64_t eventId);
  void TrackEventImpression(std::int64_t eventId);
  void TrackAnticipationScreen(std::int64_t eventId, std::int64_t anticipationTimeSeconds);
  void TrackEventProgression(std::int64_t eventId, std::int32_t points, std::int32_t tier);
  void TrackEventFinish(std::int32_t currentTier, const SeasonsData& data);

 private:
  void Send(const std::string& name, std::int64_t eventId,
            std::vector<std::pair<std::string, std::string>> properties);
  foundation::ITrackingManager* m_TrackingManager;
};

class SeasonTiersManager {
 public:
  SeasonTiersManager(SeasonsData& data, SeasonsTracker* tracker,
                     ISeasonsEventsCommunicator* seasonsEventsCommunicator,
                     const SeasonConfig* currentSeasonConfig)
      : m_Data(data),
        m_Tracker(tracker),
        m_SeasonsEventsCommunicator(seasonsEventsCommunicator),
        m_CurrentSeasonConfig(currentSeasonConfig) {}

  void SetSeason(const SeasonConfig* season) { m_CurrentSeasonConfig = season; }

  std::int32_t CurrentRewardTier() const;
  std::int32_t SeasonPoints() const;
  std::int32_t CurrentReachedTier() const;
  std::int32_t MaxRewardTier() const;
  std::int32_t GetSeasonPointsForTier(std::int32_t tier) const;
  std::int32_t NextTierSeasonPoints() const { return GetSeasonPointsForTier(CurrentRewardTier() + 1); }

  void AddSeasonPoints(std::int32_t amount);
  // False (nothing changed) while the points do not pay the next stars tier.
  bool IncreaseStarsTier();

  engine::Event<void()> OnStarsTierClaimed;

 private:
  SeasonsData& m_Data;
  SeasonsTracker* m_Tracker;
  ISeasonsEventsCommunicator* m_SeasonsEventsCommunicator;
  const SeasonConfig* m_CurrentSeasonConfig;
};

struct RewardSummary {
  RewardSummary(const SeasonRewardConfig* config, std::int32_t amount)
      : Amount(amount), Config(config) {}
  std::int32_t Amount;
  const SeasonRewardConfig* Config;
};

class SeasonRewardsManager {
 public:
  SeasonRewardsManager(game::IRewardsManager& rewardsManager,
                       const SeasonRewardListConfig* rewardsListConfig, SeasonsData& data)
      : m_RewardsManager(rewardsManager), m_RewardsListConfig(rewardsListConfig), m_Data(data) {}

  void SetRewardList(const SeasonRewardListConfig* list) { m_RewardsListConfig = list; }
  const SeasonRewardListConfig* RewardListConfig() const { return m_RewardsListConfig; }
  bool IsRewardClaimed(std::int32_t tier, bool premium) const;
  bool CanBeClaimed(std::int32_t tier, const SeasonRewardConfig& config) const;
  // Grants the reward, then marks it claimed (which saves).
  void ClaimReward(std::int32_t tier, const SeasonRewardConfig& config);
  void ClaimPendingRewards();
  std::int32_t GetPendingRewards() const;
  std::vector<RewardSummary> GetUnclaimedRewards() const;

 private:
  game::IRewardsManager& m_RewardsManager;
  const SeasonRewardListConfig* m_RewardsListConfig;
  SeasonsData& m_Data;
};

}  // namespace season
