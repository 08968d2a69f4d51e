#pragma once
// The card collection's unlocks, as the card-unlock reward grants them. The collection
// implements it beside its manager; cards are named by their configuration id.

#include "game/rewards/i_reward_config.h"

namespace game {

class ICardUnlockService {
 public:
  virtual ~ICardUnlockService() = default;
  virtual bool IsCardUnlocked(int cardId) const = 0;
  virtual void UnlockCard(int cardId, ECardUnlockReason reason) = 0;
};

}  // namespace game
