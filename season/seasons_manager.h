#pragma once
// The season pass: a monthly timed occurrence (a season) that the player joins by himself. The
// life cycle itself (announce, join, finish, claim, reset) runs on the timed-event framework;
// this class is what a season holds and does: it resolves the month's configuration, owns the
// ladder of tiers, the tier rewards, the season missions and the analytics, and answers the
// screens and the home side through ISeasonsManager.
//
//   SeasonPass pass(data, settings, remote, rewards, factory, clock, prefs, tracking, won);
//   pass.OnJoin();             // by the life cycle: missions drawn, "seasonShow" set to 0
//   pass.OnJoined();           // by the life cycle once the player is in: OnSeasonJoined
//   pass.OnTickInSeason();     // every frame of the season: rotations
//   pass.OnClaim();            // the summary taken: the rest of the rewards granted
//   pass.OnReset();            // the record back to its defaults

#include <chrono>
#include <cstdint>
#include <memory>
#include <vector>

#include "game/rewards/i_rewards_manager.h"
#include "season/i_seasons_manager.h"
#include "season/season_config.h"
#include "season/season_missions.h"
#include "season/season_tiers.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IDateTimeProvider;
}
namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace season {

class ISeasonsEventsCommunicator;
class SeasonsData;

// What the season pass reads of its life cycle.
class ISeasonLifecycle {
 public:
  virtual ~ISeasonLifecycle() = default;
  virtual bool IsPlayerOnEvent() const = 0;
  virtual bool ExistNonClaimedReward() const = 0;
  // The next season is announced and not joined yet.
  virtual bool IsAnticipationPeriod() const = 0;
  // The season's start minus now: negative once it has started.
  virtual std::chrono::microseconds AnticipationTime() const = 0;
  // The season's end minus now, never below zero.
  virtual std::chrono::microseconds RemainingTime() const = 0;
  // Joins the announced season now (before its start: early access).
  virtual void JoinEvent() = 0;
  // The player takes the finished season's summary.
  virtual void ClaimEvent() = 0;
};

class SeasonPass final : public ISeasonsManager {
 public:
  static constexpr const char* SeasonShownKey = "seasonShow";

  SeasonPass(bool isFeatureEnabled, SeasonsData& data, SeasonsManagerSettings settings,
             SeasonRemoteConfig remote, game::IRewardsManager& rewardsManager,
             IMissionFactory& missionFactory, foundation::IDateTimeProvider& dateTimeProvider,
             engine::prefs::IPlayerPrefs& prefs, foundation::ITrackingManager* tracking,
             ISeasonsEventsCommunicator* seasonsEventsCommunicator);
  ~SeasonPass() override;
  SeasonPass(const SeasonPass&) = delete;
  SeasonPass& operator=(const SeasonPass&) = delete;

  // The life cycle it runs on (set once by whoever runs it).
  void SetLifecycle(ISeasonLifecycle* lifecycle);

  // ---- Hooks of the life cycle ----
  void OnJoin();
  // After the life cycle has put the player in the season, so that whoever follows the join
  // (the season place of the bar) already reads him in it.
  void OnJoined();
  void OnTickInSeason();
  void OnClaim();
  void OnReset();

  // ---- ISeasonsManager ----
  bool IsFeatureEnabled() const override { return m_IsFeatureEnabled; }
  std::string CurrentSeasonSmallIcon() const override;

  std::int32_t CurrentRewardTier() const { return m_Tiers.CurrentRewardTier(); }
  std::int32_t MaxRewardTier() const { return m_Tiers.MaxRewardTier(); }
  std::int32_t PlayerSeasonPoints() const { return m_Tiers.SeasonPoints(); }
  std::int32_t NextTierSeasonPoints() const { return m_Tiers.NextTierSeasonPoints(); }
  std::int32_t CurrentReachedTier() const { return m_Tiers.CurrentReachedTier(); }
  const SeasonRewardListConfig& RewardListConfig() const;
  const SeasonVisualConfig& VisualConfig() const;
  bool ShouldShowInfoPopup() const;
  void SeasonShown();
  bool IsEarlyAccess() const;
  bool IsPlayerInSeason() const { return m_Lifecycle && m_Lifecycle->IsPlayerOnEvent(); }
  bool ExistNonClaimedReward() const { return m_Lifecycle && m_Lifecycle->ExistNonClaimedReward(); }
  // Whole seconds to the next season's start; 0 once it started or while none is announced.
  std::int64_t AnticipationSeconds() const;
  // Whole seconds to the season's end; 0 without a life cycle.
  std::int64_t RemainingSeconds() const;
  // The announced season may be joined before its start.
  bool CanJoinEarly() const { return m_Lifecycle && m_Lifecycle->IsAnticipationPeriod(); }
  // Joins the announced season now; refused (and logged) when there is none to join.
  void JoinEarly();
  void ClaimSeason();

  void AddSeasonPoints(std::int32_t amount) { m_Tiers.AddSeasonPoints(amount); }
  bool IncreaseStarsTier() { return m_Tiers.IncreaseStarsTier(); }
  // The star machine's collection: one stars tier, then `stars` stars granted. False, with
  // nothing granted, while the last regular tier is not reached or the points do not cover the
  // next stars tier.
  bool CollectStarsTier(std::int32_t stars);
  bool IsRewardClaimed(std::int32_t tier, bool premium) const { return m_Rewards.IsRewardClaimed(tier, premium); }
  bool CanBeClaimed(std::int32_t tier, const SeasonRewardConfig& config) const {
    return m_Rewards.CanBeClaimed(tier, config);
  }
  void ClaimReward(std::int32_t tier, const SeasonRewardConfig& config) { m_Rewards.ClaimReward(tier, config); }
  std::int32_t GetPendingRewards() const { return m_Rewards.GetPendingRewards(); }
  std::vector<RewardSummary> GetUnclaimedRewards() const { return m_Rewards.GetUnclaimedRewards(); }

  SeasonMissions* GetMissions(SeasonMissionsContainerType type) const { return m_Missions.GetMissions(type); }
  void SkipMission(SeasonMissionsContainerType type, int index) { m_Missions.SkipMission(type, index); }
  void ClaimMission(IMission& mission, int multiplier, SeasonMissionsContainerType type) {
    m_Missions.ClaimMission(mission, multiplier, type);
  }
  void RequestBonusMissions(SeasonMissionsContainerType type) { m_Missions.RequestBonusMissions(type); }
  int BonusIteration() const { return m_Missions.BonusIteration(); }
  // Whole seconds (never below 0) to the next rotation of the kind's missions; -1 when they do
  // not rotate or there are none.
  std::int64_t SecondsToMissionsRotation(SeasonMissionsContainerType type) const;

  void TrackImpression() { m_Tracker.TrackEventImpression(EventIdOrZero()); }
  void TrackAnticipationScreen() { m_Tracker.TrackAnticipationScreen(EventIdOrZero(), AnticipationSeconds()); }
  const SeasonConfig* CurrentSeason() const { return m_CurrentSeasonConfig; }

 private:
  void UseSeason(SeasonConfig* season);
  std::int64_t EventIdOrZero() const;

  bool m_IsFeatureEnabled;
  SeasonsData& m_Data;
  SeasonsManagerSettings m_Settings;
  SeasonRemoteConfig m_Remote;
  game::IRewardsManager& m_RewardsManager;
  foundation::IDateTimeProvider& m_DateTimeProvider;
  engine::prefs::IPlayerPrefs& m_Prefs;
  SeasonsTracker m_Tracker;
  SeasonConfig* m_CurrentSeasonConfig = nullptr;
  SeasonTiersManager m_Tiers;
  SeasonRewardsManager m_Rewards;
  SeasonMissionsManager m_Missions;
  ISeasonLifecycle* m_Lifecycle = nullptr;
};

// Season-point rewards add points to the season pass.
class SeasonPointsRewardProvider final
    : public game::BaseRewardProvider<game::SeasonPointsRewardConfig> {
 public:
  explicit SeasonPointsRewardProvider(SeasonPass& seasonManager) : m_SeasonManager(seasonManager) {}

 protected:
  void GiveReward(const game::SeasonPointsRewardConfig& config, game::EGameLocation,
                  int rewardMultiplier) override {
    m_SeasonManager.AddSeasonPoints(rewardMultiplier * config.Amount());
  }

 private:
  SeasonPass& m_SeasonManager;
};

}  // namespace season
