#pragma once
// The live card collection: every catalogue card as a CardData whose state comes from the
// saved record (or the card's defaults), and one deck per card type with the duplicates held
// and the front card, the card of that type the player takes into levels. Built once; only the
// collection manager changes it; Persist writes everything back into the record.
//
//   ArmoryData data(record, catalogue, cardOverrides, /*shouldShowChampions=*/false);
//   const game::ICardData* front = data.GetDeck(CardType::Cannon).FrontCard();
//   data.AddCards(front->Id(), 3, CardCollectionSource::EndLevelSequence);
//   data.Persist();

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "collection/card_config.h"
#include "collection/card_data.h"
#include "collection/card_quorin_tune_override_parameters.h"
#include "collection/serializable_armory.h"

namespace collection {

class ICardEconomyTracking;

class DeckElement {
 public:
  DeckElement(CardData* cardData, std::int32_t numberOfCards)
      : m_CardData(cardData), m_NumberOfCards(numberOfCards) {}
  CardData* GetCardData() const { return m_CardData; }
  std::int32_t NumberOfCards() const { return m_NumberOfCards; }
  // Adds, saturating at the largest int.
  void AddCards(std::int32_t amount);
  // Subtracts, never below 0.
  void ConsumeCard(std::int32_t amountOfCards);
  void CHEAT_SetNumberOfCards(std::int32_t numberOfCards) { m_NumberOfCards = numberOfCards; }

 private:
  CardData* m_CardData;
  std::int32_t m_NumberOfCards;
};

class ArmoryDeck {
 public:
  // The front is the card the saved deck names, else the first unlocked card; a deck whose
  // cards are all locked and unnamed logs "Selecting a new front card failed" and takes its
  // first card, so the game always has a card to play with.
  ArmoryDeck(const std::vector<CardData*>& cards, const SerializableDeck& serializableDeck,
             ICardEconomyTracking* economyTracking = nullptr);

  bool IsValid() const { return m_IsValid; }
  // Null for a deck without cards.
  CardData* FrontCard() const;
  const std::vector<DeckElement>& Elements() const { return m_DeckElements; }

  DeckElement* FindDeckElement(std::int32_t cardId);
  const DeckElement* FindDeckElement(std::int32_t cardId) const;
  void SetFrontCard(std::int32_t cardId);
  void AddCards(std::int32_t cardId, std::int32_t amountOfCards, game::CardCollectionSource source);
  void AddCardToDeckElement(DeckElement* element, std::int32_t amountOfCards,
                            game::CardCollectionSource source);
  void ConsumeCards(const game::ICardData& card, std::int32_t numberOfCards);
  // -1 (logged) for a card the deck does not hold.
  std::int32_t GetNumberOfCards(const game::ICardData& card) const;
  SerializableDeck ToSerialize() const;
  void CHEAT_ClearDeck();

 private:
  std::ptrdiff_t m_FrontIndex = -1;
  std::vector<DeckElement> m_DeckElements;
  bool m_IsValid = false;
  ICardEconomyTracking* m_EconomyTracking;
};

class ArmoryData {
 public:
  // The record is kept (not owned) and must outlive this. `armoryUpgradesConfig` (the tuning
  // string's card entries) is applied to this collection's copy of the catalogue first.
  ArmoryData(SerializableArmory& serializableArmory, ArmoryCardsConfig armoryCardsConfig,
             const std::map<int, CardQuorinTuneOverrideParameters>& armoryUpgradesConfig,
             bool shouldShowChampions, ICardEconomyTracking* economyTracking = nullptr);
  ArmoryData(const ArmoryData&) = delete;
  ArmoryData& operator=(const ArmoryData&) = delete;

  const std::vector<CardData*>& Cards() const { return m_CardPointers; }
  // Cannon, Mob, Champion, those supported.
  std::vector<game::CardType> AvailableCardTypes() const;
  bool IsCardTypeAvailable(game::CardType type) const;
  // The type's own list; an unknown type logs and gives an empty list.
  const std::vector<CardData*>& GetCards(game::CardType type) const;
  CardData* FindCardById(std::int32_t cardId) const;
  // Null for an unknown type.
  ArmoryDeck* GetDeck(game::CardType type);
  const ArmoryDeck* GetDeck(game::CardType type) const;
  void AddCards(std::int32_t cardId, std::int32_t amountOfCards, game::CardCollectionSource source);
  // Rebuilds the record's cards and decks from the live collection and saves it.
  void Persist();
  void CHEAT_ClearDecks();

  SerializableArmory& Record() { return *m_Data; }
  const ArmoryCardsConfig& Catalogue() const { return m_Catalogue; }

 private:
  void LoadCards(const std::map<int, CardQuorinTuneOverrideParameters>& overrides,
                 bool shouldShowChampions);
  void LoadCardsByType(game::CardType type, const std::vector<CardConfig>& configs);

  ArmoryCardsConfig m_Catalogue;
  std::vector<std::unique_ptr<CardData>> m_Cards;
  std::vector<CardData*> m_CardPointers;
  std::map<game::CardType, std::vector<CardData*>> m_CardsByType;
  std::vector<std::pair<game::CardType, ArmoryDeck>> m_Decks;
  std::map<game::CardType, bool> m_IsCardTypeSupported;
  SerializableArmory* m_Data;
  ICardEconomyTracking* m_EconomyTracking;
};

}  // namespace collection
