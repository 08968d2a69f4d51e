#pragma once
// Task counters of card events: levels gained, duplicates collected, a whole type maxed.

#include "foundation/tasks/counter_base.h"
#include "game/economy/card_type.h"

namespace foundation {
class CounterFactory;
}

namespace collection {

class IArmoryManager;

// One for each level gained by a card of the type.
class CounterUpgradeCards final : public foundation::CounterBase {
 public:
  CounterUpgradeCards(IArmoryManager& armory, game::CardType cardType);

 private:
  foundation::Unsubscriber m_Subscription;
};

// The duplicates collected of the target card (-1: of any card).
class CounterCollectCards final : public foundation::CounterBase {
 public:
  CounterCollectCards(IArmoryManager& armory, int targetCardId);

 private:
  foundation::Unsubscriber m_Subscription;
};

// One when a card of the type gains a level and every card of the type is then at its maximum.
class CounterMaxAllCards final : public foundation::CounterBase {
 public:
  CounterMaxAllCards(IArmoryManager& armory, game::CardType cardType);

 private:
  foundation::Unsubscriber m_Subscription;
};

// Registers UpgradeCard, CollectCards and MaxAllCards. Without the collection (null) they give
// counters that never count (logged when one is made).
void RegisterCardCounters(foundation::CounterFactory& factory, IArmoryManager* armory);

}  // namespace collection
