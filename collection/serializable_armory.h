#pragma once
// The saved card collection: every card's state and, per card type, the deck (front card and
// the duplicates held of each card). Stored under "SerializableArmory" as
//
//   {"Cards":[{"Id":0,"State":{"IsUnlocked":true,"RemainingCoinsToLevelUp":1500,"Level":1,
//              "RvsUsedToLevelUp":0}}],
//    "Decks":[{"Key":0,"Value":{"FrontCardId":0,"AmountOfCardsPerId":[{"Key":0,"Value":0}]}}]}
//
// plus "PendingBoosterPacks" while booster packs are held unopened (absent otherwise), so that
// a pack won before the game closes is still there to open at the next start.
//
// While the game runs the states in Cards are the live cards' own objects.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "collection/card_state.h"
#include "foundation/save/base_data.h"
#include "game/economy/card_type.h"

namespace collection {

struct SerializableCard {
  std::int32_t Id = 0;
  std::shared_ptr<CardState> State;

  void MergeWith(const SerializableCard& other);
  bool operator==(const SerializableCard& other) const;
};

using CardCountPair = std::pair<std::int32_t, std::int32_t>;  // card id, count

struct SerializableDeck {
  std::int32_t FrontCardId = -1;
  std::vector<CardCountPair> AmountOfCardsPerId;

  // 0 for a card without a pair.
  std::int32_t GetAmountOfCards(std::int32_t cardId) const;
  // Per card id the larger count, for the ids of either copy (this deck's order first, then
  // the ids only the other copy lists), so that a count stands even when the other device's
  // catalogue did not list the card. The front card stays this deck's.
  void MergeWith(const SerializableDeck& other);
  bool operator==(const SerializableDeck& other) const;
};

// A booster pack filled and not opened yet: its source and the duplicates per card id.
struct SerializableBoosterPack {
  std::int32_t Source = 0;
  std::vector<CardCountPair> Cards;
  bool operator==(const SerializableBoosterPack&) const = default;
};

class SerializableArmory final : public foundation::Record<SerializableArmory> {
 public:
  static constexpr const char* kTypeName = "SerializableArmory";
  static constexpr const char* kFullTypeName = "Armory.SerializableArmory";

  std::vector<SerializableCard> Cards;
  std::vector<std::pair<game::CardType, SerializableDeck>> Decks;
  std::vector<SerializableBoosterPack> PendingBoosterPacks;

  // The deck of that type (a copy), or front id -1 and no counts.
  SerializableDeck GetDeck(game::CardType cardType) const;
  // The card with that id, or null.
  const SerializableCard* TryFind(std::int32_t id) const;

  void MergeWith(foundation::BaseData& other) override;
  void InitFromDefaults() override;
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;

  // Compares position by position over this record's lists.
  bool operator==(const SerializableArmory& other) const;
};

}  // namespace collection
