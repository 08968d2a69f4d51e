#pragma once
// The card collection as the battle, level and task code use it. (The collection's own screens
// use more of it; those operations join this interface with the collection.)
//
// The card queries beyond the first two answer "no cards" until the collection implements them,
// so that implementations written for the battle keep compiling.

#include <vector>

#include "collection/card_type.h"
#include "collection/i_card_data.h"
#include "engine/event.h"

namespace collection {

class IArmoryManager {
 public:
  virtual ~IArmoryManager() = default;
  // The front card of that type's deck when the type is available, else null.
  virtual const ICardData* GetSelectedCard(CardType type) const = 0;
  virtual bool IsCardTypeAvailable(CardType type) const = 0;

  // All cards of the type in catalogue order.
  virtual std::vector<const ICardData*> GetCards(CardType) const { return {}; }
  // The unlocked cards of the type, in catalogue order.
  virtual std::vector<const ICardData*> GetUnlockedCards(CardType) const { return {}; }
  // The card with that id, or null.
  virtual const ICardData* GetCard(int) const { return nullptr; }
  // The card is the front card of its deck.
  virtual bool IsCardSelected(const ICardData& card) const {
    return GetSelectedCard(card.Type()) == &card;
  }

  // After a card gained a level, with the card's type.
  engine::Event<void(CardType)> OnCardLevelUp;
  // Card duplicates added: (card id, amount).
  engine::Event<void(int, int)> OnCardsCollected;
};

}  // namespace collection
