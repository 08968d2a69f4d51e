#pragma once
// The rewards laid along the end-of-level progress bar: what registered providers offer for the
// level (shields, booster packs) and a coin reward at the bar's end, each paid at the moment
// the bar passes it. The sequence screen fills the bar with the resources that fly into it.

#include <memory>
#include <vector>

namespace game {
class IRewardConfig;
}  // namespace game

namespace level {

enum class ERewardMode : int { NoDiorama = 0, Diorama = 1, DioramaShield = 2 };

const char* ToString(ERewardMode mode);

// One place on the bar; an empty place has no config.
struct CollectableReward {
  std::shared_ptr<const game::IRewardConfig> RewardConfig;
  // The bar fill (0 to 1) at which it is paid.
  float CollectionProgress = 0.0f;
};

class IEndLevelSequenceRewardProvider {
 public:
  virtual ~IEndLevelSequenceRewardProvider() = default;
  // Appends what the provider offers for this level.
  virtual void AddRewardsForLevel(std::vector<CollectableReward>& rewards) = 0;
};

class IEndLevelSequenceRewardsCollector {
 public:
  virtual ~IEndLevelSequenceRewardsCollector() = default;
  // False in multi-faction and bonus levels: no shields or packs are offered there.
  virtual bool CanCollectRewardsFromLevel() const = 0;
  virtual float Progress() const = 0;
  virtual const std::vector<CollectableReward>& Rewards() const = 0;
  virtual void InitRewards(ERewardMode rewardMode) = 0;
  virtual void DeInitRewards() = 0;
  virtual void AddRewardProvider(IEndLevelSequenceRewardProvider& provider) = 0;
  virtual void RemoveRewardProvider(IEndLevelSequenceRewardProvider& provider) = 0;
  // Adds resources to the bar and pays what it passed; true when the bar was completed and a
  // new one started.
  virtual bool UpdateProgress(int amount) = 0;
};

}  // namespace level
