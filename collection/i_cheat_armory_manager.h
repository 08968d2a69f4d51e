#pragma once
// The collection's developer operations, reached only from the developer tools.

#include "game/economy/card_type.h"

namespace collection {

class ICHEATAmoryManager {
 public:
  virtual ~ICHEATAmoryManager() = default;
  // Every card of the type goes through the unlock, with reason Cheat.
  virtual void CHEAT_UnlockAllCardsByType(game::CardType cardType) = 0;
  // Every duplicate count becomes 0; levels and unlocks stay.
  virtual void CHEAT_ClearAllCards() = 0;
  virtual void CHEAT_LevelUpAllCardToMaxLevel() = 0;
  virtual void CHEAT_LevelUpEquippedCardsToMaxLevel() = 0;
  // The last card gains one level by a video spend, without duplicates or a maximum check.
  virtual void CHEAT_LevelUpLastCard() = 0;
};

}  // namespace collection
