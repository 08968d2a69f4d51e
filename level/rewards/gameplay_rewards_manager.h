#pragma once
// The account of what the level being played has earned. Coins are counted raw and paid
// through the base bonus multiplier (floor(multiplier × collected), the multiplier read from the
// player's current base each time); the minigame's multiplier pays its extra coins at the
// commit. One instance serves every level in turn: ResetRewards empties it when a level is left.
//
//   rewards.AddCoins(3);              // with a multiplier of 1.5: EarnedCoins() == 4
//   rewards.GiveMinigameReward(2.0f); // resources doubled now, coins doubled at the commit
//   rewards.CommitRewards();          // 4 coins, then 4 more, then the resources saved
//   rewards.ResetRewards();           // OnEarnedCoinsChanged(0)

#include "home/i_diorama_bonus_coins.h"
#include "level/i_gameplay_rewards_manager.h"
#include "level/states/i_level_rewards.h"

namespace game {
class ICurrencyManager;
}  // namespace game

namespace home {
class IDioramaProgress;
class IDioramaResourceCollection;
}  // namespace home

namespace foundation {
class IEconomyTracking;
}

namespace level {

class GameplayRewardsManager final : public ILevelRewards, public IGameplayRewardsManager {
 public:
  // Any collaborator may be missing (tools and tests): its step is skipped.
  GameplayRewardsManager(home::IDioramaResourceCollection* resources,
                         const home::IDioramaProgress* progress, game::ICurrencyManager* coins,
                         home::DioramaBonusCoinsConfig bonusCoins);

  // Where the committed coins are reported as item transactions.
  void SetEconomyTracking(foundation::IEconomyTracking* tracking) { m_EconomyTracking = tracking; }

  void AddCoins(int coins) override;
  void AddCoinsWithFeedback(int coins) override;
  int EarnedCoins() const override { return m_EarnedCoins; }
  float GetRewardMultiplier(int dioramaIndex) const override;
  void OnLevelEnd(bool isBonusLevel) override { m_IsBonusLevel = isBonusLevel; }
  void GiveMinigameReward(float multiplier) override;
  void CommitRewards() override;
  void CommitDeadEnemies(int killCount) override;
  void ResetRewards() override;

  int CollectedCoins() const { return m_CollectedCoins; }
  float Multiplier() const { return m_Multiplier; }
  bool IsBonusLevel() const { return m_IsBonusLevel; }

 private:
  void RecomputeEarnedCoins();
  int CurrentDioramaIndex() const;

  home::IDioramaResourceCollection* m_Resources;
  const home::IDioramaProgress* m_Progress;
  game::ICurrencyManager* m_Coins;
  foundation::IEconomyTracking* m_EconomyTracking = nullptr;
  home::DioramaBonusCoinsConfig m_BonusCoins;
  int m_CollectedCoins = 0;
  int m_EarnedCoins = 0;
  bool m_IsBonusLevel = false;
  float m_Multiplier = 1.0f;
};

}  // namespace level
