/*
 * Lets screen tests set mission progress, claim state and the season switch directly instead of
 * playing the game. A test adds missions to the manager, changes their public fields and then
 * reads the journal. The manager and its missions write to a journal they hold by reference, so it
 * has to outlive them. Rewards are noted or flagged here, but no wallet changes.
 */
#pragma once
// Fakes of the daily missions, their rewards and the season pass for the goals screens' tests.
// Every call that matters is written to one shared journal, so a test can read the order.

#include <memory>
#include <string>
#include <vector>

#include "game/rewards/i_reward_config.h"
#include "season/i_mission_manager.h"
#include "season/i_seasons_manager.h"
#include "season/mission.h"
#include "tests/support/fake_economy.h"

namespace season::test_support {

using Journal = std::vector<std::string>;

struct Coins final : game::SimpleRewardConfig<game::ERewardConfigType::Coins> {
  explicit Coins(int amount) : SimpleRewardConfig("Rewards.CoinsRewardConfig, Rewards", amount) {}
};

// A mission whose progress is whatever the test writes into amount. Its reward is 100 coins times
// its id, so mission 3 gives 300, which lets a test tell rewards apart.
class FakeMission final : public IMission {
 public:
  FakeMission(int id, int target, Journal& journal)
      : m_Id(id), m_Target(target), m_Reward(std::make_shared<Coins>(100 * id)), m_Journal(journal) {}
  int CurrentAmount() const override { return amount; }
  // Progress is capped at 1: 2 of 5 gives 0.4 and 7 of 5 gives 1. Testing for completion first
  // also keeps a target of 0 from being divided by when the amount is 0.
  float Progress() const override {
    return amount >= m_Target ? 1.0f : static_cast<float>(amount) / static_cast<float>(m_Target);
  }
  bool IsComplete() const override { return amount >= m_Target; }
  // Claims without checking completion and notes repeated calls again, so a double claim shows up
  // in the journal.
  void Claim() override {
    claimed = true;
    m_Journal.push_back("claim " + std::to_string(m_Id));
  }
  bool IsClaimed() const override { return claimed; }
  // The mission keeps ownership; the pointer is good only while the mission lives.
  const game::IRewardConfig* Reward() const override { return m_Reward.get(); }
  bool CanBeSkipped() const override { return true; }
  bool CanProgress() override { return true; }
  const std::vector<std::shared_ptr<foundation::IConditionBase>>& Conditions() const override { return conditions; }
  const std::string& Description() const override { return m_Description; }
  void ForceComplete() override { amount = m_Target; }
  std::int32_t SettingsId() const override { return m_Id; }
  const foundation::SerializableTask& GetSerializableTask() override { return m_Task; }

  int amount = 0;
  bool claimed = false;
  std::vector<std::shared_ptr<foundation::IConditionBase>> conditions;

 private:
  int m_Id;
  int m_Target;
  std::shared_ptr<game::IRewardConfig> m_Reward;
  Journal& m_Journal;
  std::string m_Description = "Defeat enemies";
  foundation::SerializableTask m_Task;
};

class FakeMissionManager final : public IMissionManager {
 public:
  explicit FakeMissionManager(Journal& journal) : m_Journal(journal) {}
  // The returned reference points at the mission itself, not at its slot, so it stays good as more
  // missions are added. It ends when ReplaceMission replaces that mission.
  FakeMission& Add(int id, int target) {
    auto mission = std::make_unique<FakeMission>(id, target, m_Journal);
    FakeMission& ref = *mission;
    missions.push_back(std::move(mission));
    return ref;
  }
  // The cast holds because Add and ReplaceMission put nothing but FakeMission objects in the list.
  FakeMission& At(std::size_t i) { return static_cast<FakeMission&>(*missions[i]); }

  void InitMissions() override {}
  bool IsInitialized() const override { return true; }
  const std::vector<std::unique_ptr<IMission>>& DailyMissions() const override { return missions; }
  void CreateDailyMissions(int) override {}
  std::int32_t GlobalCoinsAward() const override { return 2000; }
  // The new id shows which slot was replaced: index 1 gives mission 91 with target 5. The old
  // mission is destroyed here, and the index must lie within the list.
  void ReplaceMission(int index) override {
    m_Journal.push_back("replace " + std::to_string(index));
    missions[static_cast<std::size_t>(index)] =
        std::make_unique<FakeMission>(90 + index, 5, m_Journal);
  }
  void LoadMissions() override {}
  void SaveMissions() override { m_Journal.push_back("save"); }
  bool IsClaimableMissionsAvailable() const override {
    for (const auto& m : missions) {
      if (m->IsComplete() && !m->IsClaimed()) return true;
    }
    return false;
  }
  // Notes the amount and whether a video was used, but leaves globalTaken alone; that takes a
  // separate call to SetGlobalRewardTaken, so a test can see the order of the two.
  void GiveCoinReward(std::int32_t amount, bool rvUsed) override {
    m_Journal.push_back("global " + std::to_string(amount) + (rvUsed ? " rv" : ""));
  }
  bool IsGlobalRewardTaken() const override { return globalTaken; }
  void SetGlobalRewardTaken() override {
    globalTaken = true;
    m_Journal.push_back("global taken");
  }
  void OnMissionsClaimed(const std::string& ids) override { m_Journal.push_back("tracked " + ids); }
  std::chrono::seconds TimeUntilNextMissions() const override { return remaining; }

  std::vector<std::unique_ptr<IMission>> missions;
  bool globalTaken = false;
  // 3 hours, 25 minutes and 7 seconds, with a different value in each unit so that a countdown
  // mixing them up is noticed.
  std::chrono::seconds remaining{3 * 3600 + 25 * 60 + 7};

 private:
  Journal& m_Journal;
};

// Notes each grant in the journal as "grant <amount> x<multiplier>".
using FakeRewards = ::test_support::FakeRewards;

// Overrides the feature switch and the icon name; tests raise the inherited events themselves.
class FakeSeasons final : public ISeasonsManager {
 public:
  bool IsFeatureEnabled() const override { return enabled; }
  std::string CurrentSeasonSmallIcon() const override { return "season_icon_small"; }
  bool enabled = true;
};

}  // namespace season::test_support
