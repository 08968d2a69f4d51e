/*
 * Converts the card collection to and from its stored JSON and joins two copies of it into one. A
 * merge keeps this copy's cards and decks, folds the other copy's data into them by card id and by
 * card type, and then saves. Both merging and equality go down through the nested types, but
 * equality works by position, so the order of the lists counts there. Card states are held by
 * shared pointer, so a merge changes an existing state in place and makes a new object only where
 * there was none.
 */
#include "collection/serializable_armory.h"

#include <algorithm>
#include <stdexcept>
#include <string>


namespace collection {

using Json = nlohmann::ordered_json;
using foundation::ReadBool;
using foundation::ReadInt32;

// When this card has no state, the other's is copied instead of shared; with a shared pointer,
// later changes to one record would show in the other. When both have one, the object itself is
// merged, so whoever holds the same pointer sees the result.
void SerializableCard::MergeWith(const SerializableCard& other) {
  if (!other.State) return;
  if (!State) {
    State = std::make_shared<CardState>(*other.State);
    return;
  }
  State->MergeWith(*other.State);
}

bool SerializableCard::operator==(const SerializableCard& other) const {
  if (Id != other.Id) return false;
  // If either state is missing, the cards are equal only when both are. This has to come before
  // the dereference below.
  if (!State || !other.State) return !State && !other.State;
  return *State == *other.State;
}

// Scans the pairs in order, so the first one with the id decides.
std::int32_t SerializableDeck::GetAmountOfCards(std::int32_t cardId) const {
  for (const auto& [id, count] : AmountOfCardsPerId) {
    if (id == cardId) return count;
  }
  return 0;
}

// Builds the result aside and moves it in last, so both input lists stay whole while they are
// read. With (1,3),(2,0) here and (2,5),(7,1) in the other copy, the result is (1,3),(2,5),(7,1).
void SerializableDeck::MergeWith(const SerializableDeck& other) {
  std::vector<CardCountPair> merged;
  merged.reserve(AmountOfCardsPerId.size() + other.AmountOfCardsPerId.size());
  auto listed = [&merged](std::int32_t id) {
    return std::any_of(merged.begin(), merged.end(), [id](const auto& p) { return p.first == id; });
  };
  for (const auto& [id, count] : AmountOfCardsPerId) {
    if (listed(id)) continue;
    std::int32_t best = count;
    for (const auto& [otherId, otherCount] : other.AmountOfCardsPerId) {
      if (otherId == id) best = std::max(best, otherCount);
    }
    merged.emplace_back(id, best);
  }
  for (const auto& [id, count] : other.AmountOfCardsPerId) {
    // The first pass has already weighed the other copy's count for the ids it took over, so only
    // ids this deck lacks get past this.
    if (listed(id)) continue;
    std::int32_t best = count;
    // The other list is searched from its start again, so an id it repeats, such as (7,1) and
    // (7,4), ends as one pair with the larger count, 4.
    for (const auto& [otherId, otherCount] : other.AmountOfCardsPerId) {
      if (otherId == id) best = std::max(best, otherCount);
    }
    merged.emplace_back(id, best);
  }
  AmountOfCardsPerId = std::move(merged);
}

bool SerializableDeck::operator==(const SerializableDeck& other) const {
  if (AmountOfCardsPerId.size() > other.AmountOfCardsPerId.size()) return false;
  for (std::size_t i = 0; i < AmountOfCardsPerId.size(); ++i) {
    if (AmountOfCardsPerId[i] != other.AmountOfCardsPerId[i]) return false;
  }
  return FrontCardId == other.FrontCardId;
}

SerializableDeck SerializableArmory::GetDeck(game::CardType cardType) const {
  for (const auto& [type, deck] : Decks) {
    if (type == cardType) return deck;
  }
  return SerializableDeck{};
}

// The pointer leads into Cards, so whatever grows or replaces that vector, such as
// PopulateFromJson, makes it invalid.
const SerializableCard* SerializableArmory::TryFind(std::int32_t id) const {
  for (const SerializableCard& card : Cards) {
    if (card.Id == id) return &card;
  }
  return nullptr;
}

void SerializableArmory::MergeWith(foundation::BaseData& other) {
  // The pointer form of the cast gives null for another record type, so the mismatch is reported
  // before anything has been changed.
  auto* o = dynamic_cast<SerializableArmory*>(&other);
  if (!o) throw std::invalid_argument("SerializableArmory can only merge with SerializableArmory");
  // Matching by id instead of by position lets the two copies list their cards in different
  // orders.
  for (SerializableCard& card : Cards) {
    for (const SerializableCard& theirs : o->Cards) {
      if (theirs.Id == card.Id) card.MergeWith(theirs);
    }
  }
  for (auto& [type, deck] : Decks) {
    for (const auto& [theirType, theirDeck] : o->Decks) {
      if (theirType == type) deck.MergeWith(theirDeck);
    }
  }
  // Held packs stay this device's: taking the other's as well would let both devices open them.
  Save();
}

// The default is an empty collection. Clearing Cards gives up only this record's share of each
// state; an object held elsewhere lives on.
void SerializableArmory::InitFromDefaults() {
  Cards.clear();
  Decks.clear();
  PendingBoosterPacks.clear();
}

namespace {

// Starting from an explicit array makes an empty list come out as [] and not as null.
Json PairsToJson(const std::vector<CardCountPair>& pairs) {
  Json list = Json::array();
  for (const auto& [id, count] : pairs) list.push_back(Json{{"Key", id}, {"Value", count}});
  return list;
}

// A pair without "Key" or "Value" makes at() throw, so it ends the load instead of counting as
// zero.
std::vector<CardCountPair> PairsFromJson(const Json& json) {
  std::vector<CardCountPair> pairs;
  for (const Json& p : json) pairs.emplace_back(ReadInt32(p.at("Key")), ReadInt32(p.at("Value")));
  return pairs;
}

// Unknown keys are passed over and missing ones keep the defaults of CardState, so a state stored
// with more or fewer fields still loads. A null value iterates as empty and gives a default state.
CardState StateFromJson(const Json& json) {
  CardState state;
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    if (key == "IsUnlocked")
      state.IsUnlocked = ReadBool(*it);
    else if (key == "RemainingCoinsToLevelUp")
      state.RemainingCoinsToLevelUp = ReadInt32(*it);
    else if (key == "Level")
      state.Level = ReadInt32(*it);
    else if (key == "RvsUsedToLevelUp")
      state.RvsUsedToLevelUp = ReadInt32(*it);
  }
  return state;
}

}  // namespace

Json SerializableArmory::ToJson() const {
  Json cards = Json::array();
  for (const SerializableCard& c : Cards) {
    // A card without a state is written with default values, because PopulateFromJson requires
    // "State" on each card.
    const CardState s = c.State ? *c.State : CardState();
    cards.push_back(Json{{"Id", c.Id},
                         {"State",
                          Json{{"IsUnlocked", s.IsUnlocked},
                               {"RemainingCoinsToLevelUp", s.RemainingCoinsToLevelUp},
                               {"Level", s.Level},
                               {"RvsUsedToLevelUp", s.RvsUsedToLevelUp}}}});
  }
  Json decks = Json::array();
  for (const auto& [type, deck] : Decks) {
    decks.push_back(Json{{"Key", static_cast<int>(type)},
                         {"Value", Json{{"FrontCardId", deck.FrontCardId},
                                        {"AmountOfCardsPerId", PairsToJson(deck.AmountOfCardsPerId)}}}});
  }
  Json json{{"Cards", std::move(cards)}, {"Decks", std::move(decks)}};
  if (!PendingBoosterPacks.empty()) {
    Json packs = Json::array();
    for (const SerializableBoosterPack& p : PendingBoosterPacks) {
      packs.push_back(Json{{"Source", p.Source}, {"Cards", PairsToJson(p.Cards)}});
    }
    json["PendingBoosterPacks"] = std::move(packs);
  }
  return json;
}

// Each list is read into a local vector and moved in once complete, so an exception from a broken
// element leaves that member as it was, though keys handled earlier are already replaced. A null
// value empties the list, while an absent key leaves it untouched.
void SerializableArmory::PopulateFromJson(const Json& json) {
  for (auto it = json.begin(); it != json.end(); ++it) {
    const std::string& key = it.key();
    if (key == "Cards") {
      std::vector<SerializableCard> cards;
      if (!it->is_null()) {
        for (const Json& c : *it) {
          SerializableCard card;
          card.Id = ReadInt32(c.at("Id"));
          // Loading makes new state objects, so pointers taken from Cards before the load no
          // longer lead to this record's states.
          card.State = std::make_shared<CardState>(StateFromJson(c.at("State")));
          cards.push_back(std::move(card));
        }
      }
      Cards = std::move(cards);
    } else if (key == "Decks") {
      std::vector<std::pair<game::CardType, SerializableDeck>> decks;
      if (!it->is_null()) {
        for (const Json& d : *it) {
          const Json& value = d.at("Value");
          SerializableDeck deck;
          // Both fields of a deck are optional: the front id then stays -1 and the list of counts
          // stays empty.
          if (auto front = value.find("FrontCardId"); front != value.end()) {
            deck.FrontCardId = ReadInt32(*front);
          }
          if (auto counts = value.find("AmountOfCardsPerId");
              counts != value.end() && !counts->is_null()) {
            deck.AmountOfCardsPerId = PairsFromJson(*counts);
          }
          decks.emplace_back(static_cast<game::CardType>(ReadInt32(d.at("Key"))), std::move(deck));
        }
      }
      Decks = std::move(decks);
    } else if (key == "PendingBoosterPacks") {
      std::vector<SerializableBoosterPack> packs;
      if (!it->is_null()) {
        for (const Json& p : *it) {
          packs.push_back(SerializableBoosterPack{ReadInt32(p.at("Source")),
                                                  PairsFromJson(p.at("Cards"))});
        }
      }
      PendingBoosterPacks = std::move(packs);
    }
  }
}

bool SerializableArmory::operator==(const SerializableArmory& other) const {
  if (Cards.size() > other.Cards.size() || Decks.size() > other.Decks.size()) return false;
  for (std::size_t i = 0; i < Cards.size(); ++i) {
    if (!(Cards[i] == other.Cards[i])) return false;
  }
  for (std::size_t i = 0; i < Decks.size(); ++i) {
    if (Decks[i].first != other.Decks[i].first) return false;
    if (!(Decks[i].second == other.Decks[i].second)) return false;
  }
  return true;
}

}  // namespace collection
