/*
 * Keeps a level's raw coin count and derives the payable amount from it after each change. Gains
 * update the derived amount and then raise an event, so listeners read the new value. The minigame
 * multiplier is only stored for coins but is applied to the resources at once. CommitRewards pays
 * the result without clearing it, so it should run once per level, with ResetRewards afterwards.
 */
#include "level/rewards/gameplay_rewards_manager.h"

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/log/log.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "game/economy/i_currency_manager.h"
#include "game/progress/i_diorama_progress_data.h"
#include "home/i_diorama_progress.h"

namespace level {

namespace {

// floor(value) held in an int32: a huge multiplier saturates instead of wrapping.
int FloorToInt(double value) {
  const double floored = std::floor(value);
  // Written as a negated comparison so that a value that is not a number, which fails every
  // comparison, also gives 0 instead of reaching the cast.
  if (!(floored > std::numeric_limits<std::int32_t>::min())) return 0;
  if (floored >= static_cast<double>(std::numeric_limits<std::int32_t>::max())) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<int>(floored);
}

}  // namespace

GameplayRewardsManager::GameplayRewardsManager(home::IDioramaResourceCollection* resources,
                                               const home::IDioramaProgress* progress,
                                               game::ICurrencyManager* coins,
                                               home::DioramaBonusCoinsConfig bonusCoins)
    : m_Resources(resources), m_Progress(progress), m_Coins(coins),
      m_BonusCoins(std::move(bonusCoins)) {}

float GameplayRewardsManager::GetRewardMultiplier(int dioramaIndex) const {
  // The tiers are keyed by the 1-based base number.
  const std::int64_t number = static_cast<std::int64_t>(dioramaIndex) + 1;
  const int clamped = number > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                               : static_cast<int>(number);
  return m_BonusCoins.GetMultiplier(clamped);
}

int GameplayRewardsManager::CurrentDioramaIndex() const {
  const game::IDioramaProgressData* data = m_Progress ? m_Progress->Data() : nullptr;
  return data ? data->DioramaIndex() : 0;
}

// Always computed from the raw total, never added up per gain, so fractions are not lost. At 1.5,
// three single coins give floor(4.5) = 4, while rounding each one down would give 3.
void GameplayRewardsManager::RecomputeEarnedCoins() {
  const float multiplier = GetRewardMultiplier(CurrentDioramaIndex());
  m_EarnedCoins = FloorToInt(static_cast<double>(multiplier * static_cast<float>(m_CollectedCoins)));
}

void GameplayRewardsManager::AddCoins(int coins) {
  m_CollectedCoins += coins;
  RecomputeEarnedCoins();
  OnEarnedCoinsChanged.Invoke(m_EarnedCoins);
}

void GameplayRewardsManager::AddCoinsWithFeedback(int coins) {
  m_CollectedCoins += coins;
  RecomputeEarnedCoins();
  // This event carries the raw coins just added, while OnEarnedCoinsChanged carries the multiplied
  // total.
  OnEarnedCoinsWithFeedback.Invoke(coins);
}

void GameplayRewardsManager::GiveMinigameReward(float multiplier) {
  m_Multiplier = multiplier;
  if (m_Resources) m_Resources->ApplyMultiplierToCollectedResources(multiplier);
}

// The base amount and the multiplier's extra are added and tracked separately, each report
// following its own addition so that it carries the balance that includes it. With 5 earned and a
// multiplier of 1.5, the first payment is 5 and the second floor(0.5 × 5) = 2. A multiplier of 1
// still reports an extra of 0.
void GameplayRewardsManager::CommitRewards() {
  if (m_Coins) m_Coins->AddCoins(m_EarnedCoins);
  if (m_EconomyTracking && m_Coins) {
    m_EconomyTracking->TrackEndLevelRewards(m_IsBonusLevel, m_EarnedCoins, m_Coins->Coins());
  }
  const int extra =
      FloorToInt(static_cast<double>((m_Multiplier - 1.0f) * static_cast<float>(m_EarnedCoins)));
  if (m_Coins) m_Coins->AddCoins(extra);
  if (m_EconomyTracking && m_Coins) {
    m_EconomyTracking->TrackMultiplierRewards(m_IsBonusLevel, extra, m_Coins->Coins());
  }
  engine::log::Info("Level rewards committed: {} coins{}, {} extra for the multiplier x{}",
                    m_EarnedCoins, m_IsBonusLevel ? " (bonus level)" : "", extra, m_Multiplier);
  if (m_Resources) m_Resources->SaveCollectedResources();
}

void GameplayRewardsManager::CommitDeadEnemies(int killCount) {
  OnDeadEnemiesCommitted.Invoke(killCount);
}

// The multiplier returns to 1, so a level without a minigame pays no extra. Listeners are told
// after the earned amount has been recomputed to 0.
void GameplayRewardsManager::ResetRewards() {
  m_CollectedCoins = 0;
  m_IsBonusLevel = false;
  m_Multiplier = 1.0f;
  RecomputeEarnedCoins();
  OnEarnedCoinsChanged.Invoke(m_EarnedCoins);
  if (m_Resources) m_Resources->ResetCollectedResources();
}

}  // namespace level
