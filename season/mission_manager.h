#pragma once
// The stand-alone daily missions, active while the season pass is off. The list is kept in the
// preference store ("MissionsStorage": each mission's JSON text followed by ";"; "MissionDaySave":
// the day of the month of the last save) and renewed when it is loaded on another day.
//
//   MissionManager missions(false, factory, timer, config, clock, prefs, coins, nullptr, nullptr);
//   missions.InitMissions();                 // loads or draws today's three, arms the timer
//   ClaimDailyMissions(missions, rewards, 1, false);   // what the missions screen's claim runs

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "foundation/clock/date_time.h"
#include "season/i_mission_manager.h"
#include "season/mission.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IDateTimeProvider;
class IEconomyTracking;
}  // namespace foundation
namespace game {
class ICurrencyManager;
class IRewardsManager;
}  // namespace game

namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace season {

class IMissionFactory;

struct MissionsConfig {
  std::int32_t m_GlobalCoinsAward = 2000;
  std::vector<MissionSetting> m_MissionConfigs;
};

// The stored form of the daily list. A ";" inside a mission's text is written as the JSON
// escape \u003b, so the split at ";" always finds whole texts.
class MissionsPersistence {
 public:
  static constexpr const char* MissionSavingKey = "MissionsStorage";
  static constexpr const char* DaySavingKey = "MissionDaySave";
  static constexpr const char* GlobalRewardKey = "MissionGlobalRewardTaken";

  static void SaveMissions(engine::prefs::IPlayerPrefs& prefs,
                           const std::vector<std::unique_ptr<IMission>>& missions, int dayOfMonth);
  // The stored text of the given JSON texts, each followed by ";".
  static std::string JoinStoredTexts(const std::vector<nlohmann::ordered_json>& texts);
  static bool HasData(const engine::prefs::IPlayerPrefs& prefs);
  static bool IsTheSameDay(const engine::prefs::IPlayerPrefs& prefs, int dayOfMonth);
  // A piece that does not read is logged and skipped.
  static std::vector<SerializableMission> LoadMission(const engine::prefs::IPlayerPrefs& prefs);
};

// Fires once per arming, at 03:00 of the day after the arming.
class MissionTimer final : public engine::di::ITickable {
 public:
  explicit MissionTimer(foundation::IDateTimeProvider& dateTimeProvider)
      : m_DateTimeProvider(dateTimeProvider) {}
  void InitNextDay();
  void Tick() override;
  bool ShouldCount() const { return m_ShouldCount; }
  // Time left until the next missions; zero once the day is over or before arming.
  std::chrono::seconds RemainingTime() const;

  engine::Event<void()> OnDayOver;

 private:
  foundation::IDateTimeProvider& m_DateTimeProvider;
  foundation::LocalDateTime m_NextDay{};
  bool m_ShouldCount = false;
};

class MissionManager final : public IMissionManager {
 public:
  MissionManager(bool seasonPassEnabled, IMissionFactory& missionFactory, MissionTimer& missionTimer,
                 MissionsConfig missionsConfig, foundation::IDateTimeProvider& dateTimeProvider,
                 engine::prefs::IPlayerPrefs& prefs, game::ICurrencyManager& currencyManager,
                 foundation::ITrackingManager* trackingManager,
                 foundation::IEconomyTracking* economyTracking);
  ~MissionManager() override;
  MissionManager(const MissionManager&) = delete;
  MissionManager& operator=(const MissionManager&) = delete;

  void InitMissions() override;
  bool IsInitialized() const override { return m_IsInitialized; }
  const std::vector<std::unique_ptr<IMission>>& DailyMissions() const override {
    return m_DailyMissions;
  }
  void CreateDailyMissions(int missionCount) override;
  std::int32_t GlobalCoinsAward() const override { return m_MissionsConfig.m_GlobalCoinsAward; }
  void ReplaceMission(int missionIndex) override;
  void LoadMissions() override;
  void SaveMissions() override;
  bool IsClaimableMissionsAvailable() const override;
  void GiveCoinReward(std::int32_t rewardAmount, bool rvUsed) override;
  bool IsGlobalRewardTaken() const override;
  void SetGlobalRewardTaken() override;
  void OnMissionsClaimed(const std::string& claimedIds) override;
  std::chrono::seconds TimeUntilNextMissions() const override {
    return m_MissionTimer.RemainingTime();
  }

 private:
  int DayOfMonth();
  void Subscribe(IMission& mission);
  void UnsubscribeAll();
  void CheckClaimable();

  std::vector<std::unique_ptr<IMission>> m_DailyMissions;
  std::vector<engine::EventToken> m_SaveTokens;
  IMissionFactory& m_MissionFactory;
  MissionTimer& m_MissionTimer;
  MissionsConfig m_MissionsConfig;
  foundation::IDateTimeProvider& m_DateTimeProvider;
  engine::prefs::IPlayerPrefs& m_Prefs;
  game::ICurrencyManager& m_CurrencyManager;
  foundation::ITrackingManager* m_TrackingManager;
  foundation::IEconomyTracking* m_EconomyTracking;
  engine::EventToken m_DayOverToken = 0;
  bool m_IsInitialized = false;
  bool m_IsFeatureEnabled;
};

// The claim of the missions screen: each complete, unclaimed mission in list order is claimed
// and stored before its reward is granted (so a kill mid-way never leaves a reward granted for a
// mission still unclaimed), then the global reward once all are complete. Answers the claimed ids.
std::string ClaimDailyMissions(IMissionManager& missions, game::IRewardsManager& rewards,
                               int multiplier, bool rvUsed);

}  // namespace season
