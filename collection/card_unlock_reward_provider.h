#pragma once
// Cards given as a reward (a base's reward, the shop's) unlock through the collection; a card
// already unlocked is owned and not unlocked again. The collection's installer adds it to the
// rewards manager.

#include "home/i_rewards_manager.h"

namespace home {
class ICardUnlockService;
}

namespace collection {

class UnlockCardRewardProvider final : public home::BaseRewardProvider<home::UnlockCardRewardConfig> {
 public:
  explicit UnlockCardRewardProvider(home::ICardUnlockService& cards) : m_Cards(cards) {}

 protected:
  void GiveReward(const home::UnlockCardRewardConfig& config, home::EGameLocation location, int) override;
  bool IsOwned(const home::UnlockCardRewardConfig& config) const override;

 private:
  home::ICardUnlockService& m_Cards;
};

}  // namespace collection
