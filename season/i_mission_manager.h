#pragma once
// The stand-alone daily missions: three a day, kept on the device, crowned by a global coin
// reward once all are done. The missions screen, its navigation-bar button and the game flow
// reach them through this interface.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"

namespace season {

class IMission;

class IMissionManager {
 public:
  virtual ~IMissionManager() = default;
  // Loads the saved daily missions once (when the feature is on) and arms the next-day timer.
  virtual void InitMissions() = 0;
  virtual bool IsInitialized() const = 0;
  // The day's missions, in list order.
  virtual const std::vector<std::unique_ptr<IMission>>& DailyMissions() const = 0;
  virtual void CreateDailyMissions(int missionCount) = 0;
  virtual std::int32_t GlobalCoinsAward() const = 0;
  virtual void ReplaceMission(int missionIndex) = 0;
  virtual void LoadMissions() = 0;
  virtual void SaveMissions() = 0;
  virtual bool IsClaimableMissionsAvailable() const = 0;
  virtual void GiveCoinReward(std::int32_t rewardAmount, bool rvUsed) = 0;
  // Whether the day's global reward was granted (cleared with every new set of missions).
  virtual bool IsGlobalRewardTaken() const = 0;
  virtual void SetGlobalRewardTaken() = 0;
  // The list's claimed ids, reported to analytics.
  virtual void OnMissionsClaimed(const std::string& claimedIds) = 0;
  // Time left until the next day's missions.
  virtual std::chrono::seconds TimeUntilNextMissions() const = 0;

  engine::Event<void()> OnMissionsClaimAvailable;
  engine::Event<void()> OnNewMissionsAvailable;
  engine::Event<void()> OnMissionsReset;
};

// The daily missions while the feature is off: nothing to load, store or renew.
class NullMissionManager final : public IMissionManager {
 public:
  void InitMissions() override {}
  bool IsInitialized() const override { return false; }
  const std::vector<std::unique_ptr<IMission>>& DailyMissions() const override { return m_None; }
  void CreateDailyMissions(int) override {}
  std::int32_t GlobalCoinsAward() const override { return 0; }
  void ReplaceMission(int) override {}
  void LoadMissions() override {}
  void SaveMissions() override {}
  bool IsClaimableMissionsAvailable() const override { return false; }
  void GiveCoinReward(std::int32_t, bool) override {}
  bool IsGlobalRewardTaken() const override { return true; }
  void SetGlobalRewardTaken() override {}
  void OnMissionsClaimed(const std::string&) override {}
  std::chrono::seconds TimeUntilNextMissions() const override {
    return std::chrono::seconds::max();
  }

 private:
  std::vector<std::unique_ptr<IMission>> m_None;
};

}  // namespace season
