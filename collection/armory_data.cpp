/*
 * Turns the catalogue and the saved record into live cards and decks, and writes them back on
 * request. Loading applies the tuning to the catalogue first, then pairs each card with its saved
 * or fresh state, then builds the decks over pointers to those cards; each step relies on the one
 * before. Changes in duplicates and front cards stay in the decks until Persist copies them into
 * the record.
 */
#include "collection/armory_data.h"

#include <algorithm>
#include <limits>
#include <utility>

#include "collection/i_card_economy_tracking.h"
#include "engine/log/log.h"

namespace collection {

// The sum is taken in 64 bits because a 32-bit one could overflow before the clamp: 2147483600 +
// 100 gives 2147483700, stored as 2147483647.
void DeckElement::AddCards(std::int32_t amount) {
  const std::int64_t sum = static_cast<std::int64_t>(m_NumberOfCards) + amount;
  m_NumberOfCards = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::max<std::int64_t>(sum, std::numeric_limits<std::int32_t>::min()),
                             std::numeric_limits<std::int32_t>::max()));
}

// Taking 5 from 3 gives -2, stored as 0. The upper clamp matters for a negative amount, which
// raises the count.
void DeckElement::ConsumeCard(std::int32_t amountOfCards) {
  const std::int64_t left = static_cast<std::int64_t>(m_NumberOfCards) - amountOfCards;
  m_NumberOfCards = static_cast<std::int32_t>(
      std::min<std::int64_t>(std::max<std::int64_t>(left, 0), std::numeric_limits<std::int32_t>::max()));
}

// A deck without cards returns early with the front index still at -1, which is what makes
// FrontCard return null.
ArmoryDeck::ArmoryDeck(const std::vector<CardData*>& cards, const SerializableDeck& serializableDeck,
                       ICardEconomyTracking* economyTracking)
    : m_IsValid(!cards.empty()), m_EconomyTracking(economyTracking) {
  if (!m_IsValid) return;
  m_DeckElements.reserve(cards.size());
  for (CardData* card : cards) {
    m_DeckElements.emplace_back(card, serializableDeck.GetAmountOfCards(card->Id()));
    // The first match wins, and the saved front is accepted even if that card is locked. An index
    // is stored, not a pointer, so it stays right when the deck is moved or copied.
    if (m_FrontIndex < 0 && card->Id() == serializableDeck.FrontCardId) {
      m_FrontIndex = static_cast<std::ptrdiff_t>(m_DeckElements.size()) - 1;
    }
  }
  if (m_FrontIndex >= 0) return;
  for (std::size_t i = 0; i < m_DeckElements.size(); ++i) {
    if (m_DeckElements[i].GetCardData()->IsUnlocked()) {
      m_FrontIndex = static_cast<std::ptrdiff_t>(i);
      return;
    }
  }
  engine::log::Error("Selecting a new front card failed");
  m_FrontIndex = 0;
}

CardData* ArmoryDeck::FrontCard() const {
  return m_FrontIndex < 0 ? nullptr
                          : m_DeckElements[static_cast<std::size_t>(m_FrontIndex)].GetCardData();
}

// The pointer leads into the element vector, which does not grow after construction, so it stays
// valid as long as the deck stays in place.
DeckElement* ArmoryDeck::FindDeckElement(std::int32_t cardId) {
  for (DeckElement& e : m_DeckElements) {
    if (e.GetCardData()->Id() == cardId) return &e;
  }
  return nullptr;
}

const DeckElement* ArmoryDeck::FindDeckElement(std::int32_t cardId) const {
  return const_cast<ArmoryDeck*>(this)->FindDeckElement(cardId);
}

// An unknown id leaves the current front as it was. Whether the card is unlocked is not checked
// here.
void ArmoryDeck::SetFrontCard(std::int32_t cardId) {
  for (std::size_t i = 0; i < m_DeckElements.size(); ++i) {
    if (m_DeckElements[i].GetCardData()->Id() == cardId) {
      m_FrontIndex = static_cast<std::ptrdiff_t>(i);
      return;
    }
  }
  engine::log::Error("Trying to put a card with id {} that doesn't exist in the deck", cardId);
}

void ArmoryDeck::AddCards(std::int32_t cardId, std::int32_t amountOfCards,
                          game::CardCollectionSource source) {
  AddCardToDeckElement(FindDeckElement(cardId), amountOfCards, source);
}

// A null element is ignored without a log; this is how AddCards drops an id the deck lacks.
// Tracking comes after the addition so that it reports the new total: adding 3 to 4 reports an
// amount of 3 and a total of 7.
void ArmoryDeck::AddCardToDeckElement(DeckElement* element, std::int32_t amountOfCards,
                                      game::CardCollectionSource source) {
  if (!element) return;
  element->AddCards(amountOfCards);
  if (m_EconomyTracking) {
    m_EconomyTracking->TrackCardCollection(element->GetCardData()->CardTrackingItemType(),
                                           amountOfCards, element->NumberOfCards(), source);
  }
}

// Asking for more than is held empties the element without an error, so a caller that needs the
// full amount has to check GetNumberOfCards first.
void ArmoryDeck::ConsumeCards(const game::ICardData& card, std::int32_t numberOfCards) {
  DeckElement* element = FindDeckElement(card.Id());
  if (!element) {
    engine::log::Error("Trying to consume cards for card with id {} that doesn't exist in the deck",
                       card.Id());
    return;
  }
  element->ConsumeCard(numberOfCards);
}

std::int32_t ArmoryDeck::GetNumberOfCards(const game::ICardData& card) const {
  const DeckElement* element = FindDeckElement(card.Id());
  if (!element) {
    engine::log::Error(
        "Trying to get the amount of cards for card with id {} that doesn't exist in the deck",
        card.Id());
    return -1;
  }
  return element->NumberOfCards();
}

// A deck without cards is saved with front id -1. Elements holding 0 duplicates are written too.
SerializableDeck ArmoryDeck::ToSerialize() const {
  SerializableDeck deck;
  const CardData* front = FrontCard();
  deck.FrontCardId = front ? front->Id() : -1;
  deck.AmountOfCardsPerId.reserve(m_DeckElements.size());
  for (const DeckElement& e : m_DeckElements) {
    deck.AmountOfCardsPerId.emplace_back(e.GetCardData()->Id(), e.NumberOfCards());
  }
  return deck;
}

// Only the duplicate counts are reset; the front card and the card states stay.
void ArmoryDeck::CHEAT_ClearDeck() {
  for (DeckElement& e : m_DeckElements) e.CHEAT_SetNumberOfCards(0);
}

ArmoryData::ArmoryData(SerializableArmory& serializableArmory, ArmoryCardsConfig armoryCardsConfig,
                       const std::map<int, CardQuorinTuneOverrideParameters>& armoryUpgradesConfig,
                       bool shouldShowChampions, ICardEconomyTracking* economyTracking)
    : m_Catalogue(std::move(armoryCardsConfig)),
      m_Data(&serializableArmory),
      m_EconomyTracking(economyTracking) {
  LoadCards(armoryUpgradesConfig, shouldShowChampions);
}

// Champions are loaded even when they are not shown. Persist rebuilds the record from the loaded
// cards, so skipping them would erase the player's saved champions.
void ArmoryData::LoadCards(const std::map<int, CardQuorinTuneOverrideParameters>& overrides,
                           bool shouldShowChampions) {
  m_Cards.clear();
  m_CardPointers.clear();
  m_CardsByType.clear();
  m_Decks.clear();
  m_IsCardTypeSupported.clear();
  m_IsCardTypeSupported[game::CardType::Cannon] = true;
  m_IsCardTypeSupported[game::CardType::Mob] = true;
  m_IsCardTypeSupported[game::CardType::Champion] =
      shouldShowChampions && !m_Catalogue.m_Champions.empty();

  // This has to precede the loading below, because the initial price and the unlock condition of
  // new cards are read from the tuned configs. Entries for ids outside the catalogue have no
  // effect.
  for (CardConfig* config : m_Catalogue.MutableConfigs()) {
    auto it = overrides.find(config->Id);
    if (it != overrides.end()) config->OverrideConfigs(it->second);
  }
  LoadCardsByType(game::CardType::Cannon, m_Catalogue.m_Cannons);
  LoadCardsByType(game::CardType::Mob, m_Catalogue.m_Mobs);
  LoadCardsByType(game::CardType::Champion, m_Catalogue.m_Champions);
}

void ArmoryData::LoadCardsByType(game::CardType type, const std::vector<CardConfig>& configs) {
  std::vector<CardData*>& list = m_CardsByType[type];
  // This is a copy, so the front chosen for new cards below does not reach the record before
  // Persist.
  SerializableDeck savedDeck = m_Data->GetDeck(type);
  for (const CardConfig& config : configs) {
    const bool unlockedByDefault = config.m_UnlockCondition.IsUnlockedByDefault();
    std::shared_ptr<CardState> state;
    const SerializableCard* saved = m_Data->TryFind(config.Id);
    if (saved && saved->State) {
      // The state object is shared with the record, not copied, so changes to it are seen from
      // both sides.
      state = saved->State;
    } else {
      // The config order decides between several new cards owned from the start: each replaces the
      // front set before it, so the last one leads, even over a front the player had saved.
      state = std::make_shared<CardState>(unlockedByDefault,
                                          config.m_CardProgressionConfig.InitialPrice(), 1, 0);
      // A card new to this player that is owned from the start leads its deck.
      if (unlockedByDefault) savedDeck.FrontCardId = config.Id;
    }
    // Each card is allocated separately so that the raw pointers handed to the lists and decks
    // stay valid while m_Cards grows.
    m_Cards.push_back(std::make_unique<CardData>(config, std::move(state)));
    m_CardPointers.push_back(m_Cards.back().get());
    list.push_back(m_Cards.back().get());
  }
  // The deck is built once the list is complete, because it makes its elements from the list as it
  // is now. A type without cards still gets a deck, with IsValid false.
  m_Decks.emplace_back(type, ArmoryDeck(list, savedDeck, m_EconomyTracking));
}

std::vector<game::CardType> ArmoryData::AvailableCardTypes() const {
  std::vector<game::CardType> types;
  for (game::CardType t : {game::CardType::Cannon, game::CardType::Mob, game::CardType::Champion}) {
    if (IsCardTypeAvailable(t)) types.push_back(t);
  }
  return types;
}

bool ArmoryData::IsCardTypeAvailable(game::CardType type) const {
  auto it = m_IsCardTypeSupported.find(type);
  return it != m_IsCardTypeSupported.end() && it->second;
}

// The support flag is not consulted: champion cards are returned even while IsCardTypeAvailable is
// false for them. The static empty list gives the error path something lasting to refer to.
const std::vector<CardData*>& ArmoryData::GetCards(game::CardType type) const {
  auto it = m_CardsByType.find(type);
  if (it != m_CardsByType.end()) return it->second;
  engine::log::Error("Trying to get cards of a type that is not supported: {}", game::CardTypeName(type));
  static const std::vector<CardData*> kNone;
  return kNone;
}

CardData* ArmoryData::FindCardById(std::int32_t cardId) const {
  for (CardData* card : m_CardPointers) {
    if (card->Id() == cardId) return card;
  }
  return nullptr;
}

ArmoryDeck* ArmoryData::GetDeck(game::CardType type) {
  for (auto& [t, deck] : m_Decks) {
    if (t == type) return &deck;
  }
  return nullptr;
}

const ArmoryDeck* ArmoryData::GetDeck(game::CardType type) const {
  return const_cast<ArmoryData*>(this)->GetDeck(type);
}

// The id is searched across the types, and the card's own type then selects the deck.
void ArmoryData::AddCards(std::int32_t cardId, std::int32_t amountOfCards,
                          game::CardCollectionSource source) {
  CardData* card = FindCardById(cardId);
  if (!card) {
    engine::log::Error("Trying to add cardId {}, but can't be found in armory data", cardId);
    return;
  }
  if (ArmoryDeck* deck = GetDeck(card->Type())) deck->AddCards(cardId, amountOfCards, source);
}

// Both lists are replaced, not merged, so saved entries for cards that have left the catalogue are
// dropped here. Save comes last, when the record is complete again.
void ArmoryData::Persist() {
  m_Data->Cards.clear();
  for (const CardData* card : m_CardPointers) {
    m_Data->Cards.push_back(SerializableCard{card->Id(), card->State()});
  }
  m_Data->Decks.clear();
  for (const auto& [type, deck] : m_Decks) m_Data->Decks.emplace_back(type, deck.ToSerialize());
  m_Data->Save();
}

// The record still holds the old counts until Persist runs.
void ArmoryData::CHEAT_ClearDecks() {
  for (auto& [type, deck] : m_Decks) deck.CHEAT_ClearDeck();
}

}  // namespace collection
