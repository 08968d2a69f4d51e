#pragma once
// The end-of-level bar of one level at a time.
//
// InitRewards(Diorama) asks each provider in registration order (at most 2 rewards each),
// shuffles what they offered, brings the list to maxRewards − 1 places (cut from the end, or
// empty places added) and appends the coin reward; place k is paid at (k + 1) / maxRewards.
// With 4 places: 0.25, 0.5, 0.75 and the coins at 1.0. DioramaShield offers nothing at all.
// UpdateProgress pays each place the bar passes, coins through AddCoinsWithFeedback and other
// kinds through the rewards manager; completing the bar starts a new one at 0 (the surplus is
// lost) with only the coin reward.

#include <functional>
#include <vector>

#include <nlohmann/json.hpp>

#include "level/rewards/i_end_level_sequence_rewards_collector.h"

namespace foundation {
class IRandomSource;
}
namespace game {
class IRewardsManager;
}  // namespace game

namespace level {

class ILevelRewards;

struct EndLevelSequenceConfig {
  static constexpr const char* kItemName = "EndLevelSequenceConfig";
  static constexpr int kDefaultEndBarResources = 200;
  static constexpr int kDefaultEndBarCoins = 250;
  // Resources that fill the bar once.
  int EndBarResources = kDefaultEndBarResources;
  // Coins of the reward at the bar's end.
  int EndBarCoins = kDefaultEndBarCoins;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(EndLevelSequenceConfig, EndBarResources, EndBarCoins)
};

class EndNewLevelSequenceRewardsCollector final : public IEndLevelSequenceRewardsCollector {
 public:
  static constexpr int kDefaultMaxRewards = 4;
  static constexpr int kMaxRewardsPerProvider = 2;

  // `canCollect` answers whether the current match lets the level pay shields and packs (none:
  // always). A bar maximum or coin reward that cannot work is refused for its default (logged).
  EndNewLevelSequenceRewardsCollector(EndLevelSequenceConfig config, game::IRewardsManager* rewards,
                                      ILevelRewards* gameplayRewards,
                                      foundation::IRandomSource* random,
                                      std::function<bool()> canCollect = {});

  void SetMaxRewards(int maxRewards);

  bool CanCollectRewardsFromLevel() const override;
  float Progress() const override { return m_CurrentProgress; }
  const std::vector<CollectableReward>& Rewards() const override { return m_CurrentRewards; }
  void InitRewards(ERewardMode rewardMode) override;
  void DeInitRewards() override;
  void AddRewardProvider(IEndLevelSequenceRewardProvider& provider) override;
  void RemoveRewardProvider(IEndLevelSequenceRewardProvider& provider) override;
  bool UpdateProgress(int amount) override;

  int BarMaxFill() const { return m_BarMaxFill; }
  int CoinsReward() const { return m_CoinsReward; }

 private:
  void FillPlacesAndCoins();
  void Pay(const CollectableReward& reward);

  std::vector<IEndLevelSequenceRewardProvider*> m_RewardProviders;
  std::vector<CollectableReward> m_CurrentRewards;
  game::IRewardsManager* m_RewardsManager;
  ILevelRewards* m_GameplayRewardsManager;
  foundation::IRandomSource* m_Random;
  std::function<bool()> m_CanCollect;
  int m_BarMaxFill = EndLevelSequenceConfig::kDefaultEndBarResources;
  int m_CoinsReward = EndLevelSequenceConfig::kDefaultEndBarCoins;
  int m_MaxRewards = kDefaultMaxRewards;
  int m_ResourcesCollected = 0;
  float m_CurrentProgress = 0.0f;
};

// Offers shields for the level: each draw below the collect-shield chance adds one. The
// collector keeps 2 at most, so at most 2 draws are made, and a chance of 1 or more (which
// would never end the draw) is held just below 1.
class EndLevelSequenceShieldRewardProvider final : public IEndLevelSequenceRewardProvider {
 public:
  static constexpr int kMaxDraws = 2;
  static constexpr float kMaxChance = 0.99f;

  EndLevelSequenceShieldRewardProvider(std::function<float()> collectShieldChance,
                                       foundation::IRandomSource& random)
      : m_Chance(std::move(collectShieldChance)), m_Random(random) {}
  void AddRewardsForLevel(std::vector<CollectableReward>& rewards) override;

 private:
  std::function<float()> m_Chance;
  foundation::IRandomSource& m_Random;
};

}  // namespace level
