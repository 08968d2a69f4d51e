#pragma once
// The card collection as the battle and level code use it. (The collection's own screens use
// more of it; those operations join this interface with the collection.)

#include "collection/card_type.h"
#include "collection/i_card_data.h"

namespace collection {

class IArmoryManager {
 public:
  virtual ~IArmoryManager() = default;
  // The front card of that type's deck when the type is available, else null.
  virtual const ICardData* GetSelectedCard(CardType type) const = 0;
  virtual bool IsCardTypeAvailable(CardType type) const = 0;
};

}  // namespace collection
