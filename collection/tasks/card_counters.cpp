/*
 * Turns armory events into task progress. Each counter subscribes when it is constructed and holds
 * the subscription as a member, and the factory builds the counters on demand from a task's
 * parameters.
 */
#include "collection/tasks/card_counters.h"

#include "collection/i_armory_manager.h"
#include "collection/tasks/task_card_types.h"
#include "foundation/tasks/counter_factory.h"

namespace collection {

CounterUpgradeCards::CounterUpgradeCards(IArmoryManager& armory, game::CardType cardType)
    : m_Subscription(foundation::Subscribe(armory.OnCardLevelUp, [this, cardType](game::CardType levelled) {
        if (levelled == cardType) IncrementCount(1);
      })) {}

CounterCollectCards::CounterCollectCards(IArmoryManager& armory, int targetCardId)
    : m_Subscription(
          foundation::Subscribe(armory.OnCardsCollected, [this, targetCardId](int id, int amount) {
            // A target of -1 accepts every card. Progress grows by the copies collected, so an
            // event of 5 adds 5, not 1.
            if (targetCardId == -1 || targetCardId == id) IncrementCount(amount);
          })) {}

// Every card of the type is checked again at each level-up of that type. With two of three cards
// at maximum nothing is added; the level-up that completes the third adds 1, provided its new
// level is already stored when the event arrives.
CounterMaxAllCards::CounterMaxAllCards(IArmoryManager& armory, game::CardType cardType)
    : m_Subscription(foundation::Subscribe(
          armory.OnCardLevelUp, [this, &armory, cardType](game::CardType levelled) {
            if (levelled != cardType) return;
            for (const game::ICardData* card : armory.GetCards(cardType)) {
              if (card && !card->IsMaxLevel()) return;
            }
            IncrementCount(1);
          })) {}

// The creators keep the armory pointer and use it only when a counter is made, so it must stay
// valid as long as the factory can build one.
void RegisterCardCounters(foundation::CounterFactory& factory, IArmoryManager* armory) {
  using foundation::CounterParameters;
  using foundation::CounterType;
  factory.Register(CounterType::UpgradeCard, [armory](const CounterParameters& p) {
    return foundation::MakeCounter<CounterUpgradeCards>(armory, "IArmoryManager",
                                                        FromTaskCardType(p.CardType));
  });
  factory.Register(CounterType::CollectCards, [armory](const CounterParameters& p) {
    return foundation::MakeCounter<CounterCollectCards>(armory, "IArmoryManager",
                                                        p.TargetCardId);
  });
  factory.Register(CounterType::MaxAllCards, [armory](const CounterParameters& p) {
    return foundation::MakeCounter<CounterMaxAllCards>(armory, "IArmoryManager",
                                                       FromTaskCardType(p.CardType));
  });
}

}  // namespace collection
