#pragma once
// Cards given as a reward (a base's reward, the shop's) unlock through the collection; a card
// already unlocked is owned and not unlocked again. The collection's installer adds it to the
// rewards manager.

#include "game/rewards/i_rewards_manager.h"

namespace game {
class ICardUnlockService;
}  // namespace game

namespace collection {

class UnlockCardRewardProvider final : public game::BaseRewardProvider<game::UnlockCardRewardConfig> {
 public:
  explicit UnlockCardRewardProvider(game::ICardUnlockService& cards) : m_Cards(cards) {}

 protected:
  void GiveReward(const game::UnlockCardRewardConfig& config, game::EGameLocation location, int) override;
  bool IsOwned(const game::UnlockCardRewardConfig& config) const override;

 private:
  game::ICardUnlockService& m_Cards;
};

}  // namespace collection
