#pragma once
// The card collection as the rest of the game uses it: the cards and decks, the front card of
// each type (the card taken into a level), duplicates, unlocks and level-ups.
//
// Beyond the first two queries every member has an answer for a collection that holds no cards,
// so that stand-ins written for the battle and the level keep compiling.

#include <string>
#include <utility>
#include <vector>

#include "engine/event.h"
#include "game/economy/card_type.h"
#include "game/economy/i_card_data.h"

namespace collection {

class ArmoryDeck;

// Duplicates per card, in the order they are to be added.
using CardAmounts = std::vector<std::pair<const game::ICardData*, int>>;

class IArmoryManager {
 public:
  virtual ~IArmoryManager() = default;
  // The front card of that type's deck when the type is available, else null.
  virtual const game::ICardData* GetSelectedCard(game::CardType type) const = 0;
  // The type is supported in this run (cannons and mobs always; champions when switched on).
  virtual bool IsCardTypeAvailable(game::CardType type) const = 0;

  // All cards of the type in catalogue order.
  virtual std::vector<const game::ICardData*> GetCards(game::CardType) const { return {}; }
  // The unlocked cards of the type, in catalogue order.
  virtual std::vector<const game::ICardData*> GetUnlockedCards(game::CardType) const { return {}; }
  // The card with that id, or null.
  virtual const game::ICardData* GetCard(int) const { return nullptr; }
  // The card is the front card of its deck.
  virtual bool IsCardSelected(const game::ICardData& card) const {
    const game::ICardData* front = GetSelectedCard(card.Type());
    return front && front->Id() == card.Id();
  }
  // Makes the card its deck's front card (no unlock check), saves, raises OnCardSelected.
  virtual void SelectCard(const game::ICardData&) {}
  virtual bool CanCardBeSelected(const game::ICardData& card) const { return card.IsUnlocked(); }
  // Adds duplicates (OnCardsCollected per card) and saves once.
  virtual void AddCards(const CardAmounts&, game::CardCollectionSource) {}
  virtual void AddCards(int /*cardId*/, int /*amountOfCards*/, game::CardCollectionSource) {}
  // False (logged) for an id that no card has.
  virtual bool IsCardUnlocked(int cardId) const {
    const game::ICardData* card = GetCard(cardId);
    return card && card->IsUnlocked();
  }
  virtual void UnlockCard(int /*cardId*/, game::ECardUnlockReason) {}
  // Cards unlocked since the unlock presentation last ran.
  virtual std::vector<const game::ICardData*> NotPresentedCards() const { return {}; }
  virtual void OnNewCardsPresented() {}
  // Pays towards the card's next level, in coins or (shouldConsumeCoins false) by a rewarded
  // video. False, logged, when the spend cannot be afforded.
  virtual bool SpendOnCardLevel(const game::ICardData&, int /*coins*/,
                                bool /*shouldConsumeCoins*/) {
    return false;
  }
  // Enough duplicates held, unlocked and below the maximum level.
  virtual bool IsCardUpgradeable(const game::ICardData&) const { return false; }
  // The type's deck, or null.
  virtual const ArmoryDeck* GetDeck(game::CardType) const { return nullptr; }
  // Duplicates held of the card.
  virtual int GetNumberOfCards(const game::ICardData&) const { return 0; }
  virtual std::vector<game::CardType> AvailableCardTypes() const {
    std::vector<game::CardType> types;
    for (game::CardType t : {game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion}) {
      if (IsCardTypeAvailable(t)) types.push_back(t);
    }
    return types;
  }
  virtual bool CanChampionsUseUltimate() const { return false; }
  // Some card of an available type can be levelled with the coins held now.
  virtual bool ExistLevelableCard() const { return false; }
  // cannon_name, cannon_level, mob_name, mob_level, champion_name, champion_level, in order.
  virtual std::vector<std::pair<std::string, std::string>> GetSelectedCardsTrackingDictionary()
      const {
    return {};
  }

  // After a card gained a level, with the card's type.
  engine::Event<void(game::CardType)> OnCardLevelUp;
  // Card duplicates added: (card id, amount).
  engine::Event<void(int, int)> OnCardsCollected;
  // A card became its deck's front card.
  engine::Event<void(const game::ICardData&)> OnCardSelected;
  // A card was unlocked (also when it already was).
  engine::Event<void(const game::ICardData&, game::ECardUnlockReason)> OnNewCardUnlocked;
};

}  // namespace collection
