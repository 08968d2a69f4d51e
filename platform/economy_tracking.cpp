/*
 * Turns changes of stars, cards and other items into one transaction form, keeps a copy and passes
 * it on for analytics. The public entry points choose a placement and an item, then meet in the
 * last TrackTransaction overload, which checks them, fills the parameters, stores the record and
 * sends it. Two tables tie the enum values to their names and serve both directions. The diorama
 * and progression lookups are called anew for each transaction, so they may be set later or return
 * null.
 */
#include "platform/economy_tracking.h"

#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "engine/log/log.h"
#include "game/progress/i_diorama_progress_data.h"
#include "game/progress/i_progression_manager.h"
#include "platform/quorin_zemba.h"

namespace platform {

namespace {

using Placement = EconomyTracking::Placement;
using Item = EconomyTracking::Item;

struct Named {
  int value;
  const char* name;
};

// Each number must equal its enumerator in Placement: Name finds the text by number, and
// PlacementOf casts the number back. A new enumerator without a row here would be reported as not
// supported.
constexpr Named kPlacements[] = {
    {0, "not_supported_placement"}, {1, "seeding"}, {2, "level_end"}, {3, "level_end_rv"},
    {4, "level_start_pvp"}, {5, "building_complete"}, {6, "diorama_repair"},
    {7, "diorama_defence"}, {8, "diorama_chest"}, {9, "diorama_chest_rv"}, {10, "unit_upgrade"},
    {11, "card_rv"}, {12, "rv_button"}, {13, "iap"}, {14, "incremental"}, {15, "mission"},
    {16, "mission_rv"}, {17, "piggy_race_prize"}, {18, "season"}, {19, "cheating"},
};

// The same rule holds for Item. Card numbers also carry meaning, since TypeOf sorts them by range.
constexpr Named kItems[] = {
    {0, "not_supported_item"}, {1, "bricks"}, {2, "coins"}, {3, "shields"}, {4, "stars"},
    {5, "skipets"}, {100, "card_cannon_regular"}, {101, "card_cannon_rapid_fire"},
    {102, "card_cannon_shotgun"}, {103, "card_cannon_lucky_shot"},
    {104, "card_cannon_big_bertha"}, {105, "card_cannon_double"}, {106, "card_cannon_triple"},
    {200, "card_mob_normie"}, {201, "card_mob_ninja"}, {202, "card_mob_bear"},
    {203, "card_mob_soldier"}, {204, "card_mob_chicken"}, {205, "card_mob_alien"},
    {206, "card_mob_paper_bag"}, {300, "card_champion_great_normie"}, {301, "card_champion_mech"},
    {302, "card_champion_alien"},
};

ItemType TypeOf(Item item) {
  switch (item) {
    case Item::not_supported_item: return ItemType::unknown;
    case Item::bricks: return ItemType::consumable;
    case Item::coins: return ItemType::soft_currency;
    case Item::shields: return ItemType::consumable;
    case Item::stars: return ItemType::other;
    case Item::skipets: return ItemType::soft_currency;
    default: break;
  }
  // Cards are recognised by number, not by name: card_mob_bear is 202, so it falls in 100 to 399
  // and is a consumable. A card numbered 400 or above would come out as unknown unless this range
  // grows.
  const int value = static_cast<int>(item);
  // Every card is a consumable.
  if (value >= 100 && value < 400) return ItemType::consumable;
  return ItemType::unknown;
}

}  // namespace

const char* EconomyTracking::Name(Placement placement) {
  for (const Named& n : kPlacements) {
    if (n.value == static_cast<int>(placement)) return n.name;
  }
  return "not_supported_placement";
}

const char* EconomyTracking::Name(Item item) {
  for (const Named& n : kItems) {
    if (n.value == static_cast<int>(item)) return n.name;
  }
  return "not_supported_item";
}

// The match is exact and case-sensitive, so "Level_End" yields not_supported_placement. The caller
// is not told here; the error is logged once the transaction is tracked.
Placement EconomyTracking::PlacementOf(const std::string& name) {
  for (const Named& n : kPlacements) {
    if (name == n.name) return static_cast<Placement>(n.value);
  }
  return Placement::not_supported_placement;
}

Item EconomyTracking::ItemOf(const std::string& name) {
  for (const Named& n : kItems) {
    if (name == n.name) return static_cast<Item>(n.value);
  }
  return Item::not_supported_item;
}

// Expects a single flag. A combination such as Diorama and Cards, 1 | 2 = 3, matches no case and
// gives the not-supported placement, as None and Cheat do. The rvUsed flag changes the result for
// missions alone.
Placement EconomyTracking::StarsPlacement(EStarsSource source, bool rvUsed) {
  switch (source) {
    case EStarsSource::Diorama: return Placement::building_complete;
    case EStarsSource::Cards: return Placement::unit_upgrade;
    case EStarsSource::Missions: return rvUsed ? Placement::mission_rv : Placement::mission;
    case EStarsSource::PiggyRace: return Placement::piggy_race_prize;
    case EStarsSource::Season: return Placement::season;
    default: return Placement::not_supported_placement;
  }
}

Placement EconomyTracking::CardPlacement(CardCollectionSource source) {
  switch (source) {
    case CardCollectionSource::EndLevelSequence: return Placement::level_end;
    case CardCollectionSource::ArmoryRv: return Placement::card_rv;
    case CardCollectionSource::SeedingFromMigratingFromRandomCardToStackableSystem:
      return Placement::seeding;
    case CardCollectionSource::Iap: return Placement::iap;
    case CardCollectionSource::Cheating: return Placement::cheating;
    case CardCollectionSource::Season: return Placement::season;
  }
  // Reached only by a number outside the enumeration, as each enumerator returns above.
  return Placement::not_supported_placement;
}

void EconomyTracking::TrackTransaction(const std::string& placement,
                                       const std::optional<std::string>& subPlacement,
                                       const std::string& item, std::int64_t amount,
                                       std::int64_t finalBalance,
                                       const std::optional<foundation::TransactionCost>& cost) {
  std::optional<TransactionCost> spent;
  if (cost) spent = TransactionCost{ItemCost::IAP, cost->UnitCost, cost->IapLocalCurrency, cost->TransactionId};
  // The converted arguments are enums, so this call picks the other overload and does not recurse.
  // Unknown names arrive there as the not-supported values.
  TrackTransaction(PlacementOf(placement), subPlacement, ItemOf(item), amount, finalBalance, spent);
}

void EconomyTracking::TrackStarsCollected(EStarsSource source, std::int64_t amount, bool rvUsed,
                                          std::int64_t finalBalance) {
  TrackTransaction(StarsPlacement(source, rvUsed), std::nullopt, Item::stars, amount,
                   finalBalance);
}

void EconomyTracking::TrackCardCollection(Item card, std::int64_t amount,
                                          std::int64_t finalBalance, CardCollectionSource source) {
  TrackTransaction(CardPlacement(source), std::nullopt, card, amount, finalBalance);
}

void EconomyTracking::TrackCardConsumption(Item card, std::int64_t requiredCardsToLevelUp,
                                           std::int64_t totalCards) {
  // The caller passes a positive count and it is negated here: 20 cards required become an amount
  // of -20, which is reported as Out with 20 units. The balance is passed on as given, with
  // nothing subtracted.
  TrackTransaction(Placement::unit_upgrade, std::nullopt, card, -requiredCardsToLevelUp,
                   totalCards);
}

void EconomyTracking::TrackTransaction(Placement placement,
                                       const std::optional<std::string>& subPlacement, Item item,
                                       std::int64_t amount, std::int64_t finalBalance,
                                       const std::optional<TransactionCost>& cost) {
  // These checks come before the zero-amount return, so a bad placement or item is logged even
  // when nothing is then recorded.
  if (placement == Placement::not_supported_placement) {
    engine::log::Error(
        "Failed to assert the correct economy tracking placement. Check the stacktrace to see "
        "where this is coming from\nitem: {}",
        Name(item));
  } else if (item == Item::not_supported_item) {
    engine::log::Error(
        "Tracking item not set for placement {}. Check the stacktrace to see where this is "
        "coming from",
        Name(placement));
  }
  // Calling an empty std::function would throw, so an unset lookup is treated like one that
  // returns null.
  const game::IDioramaProgressData* diorama = m_Diorama ? m_Diorama() : nullptr;
  const game::IProgressionManager* progression = m_Progression ? m_Progression() : nullptr;
  // Tested only when placement and item are both valid, which keeps this error from adding a
  // second line to one of those above.
  if (placement != Placement::not_supported_placement && item != Item::not_supported_item &&
      !diorama) {
    engine::log::Error(
        "EconomyTracking DioramaProgress is null. Set the DioramaProgress before using it");
  }
  if (amount == 0) return;

  ItemTransactionParameters p;
  // Without a progression manager the level is sent as "0".
  p.level = std::to_string(progression ? progression->Level() : 0);
  p.item = Name(item);
  p.itemValue = static_cast<int>(item);
  p.itemType = TypeOf(item);
  // Zero has already returned, so this splits gains from losses. The sign moves into the type and
  // nbUnits holds the size: -20 gives Out and 20, 5 gives In and 5.
  p.transactionType = amount >= 0 ? TransactionType::In : TransactionType::Out;
  p.nbUnits = amount < 0 ? -amount : amount;
  p.balance = finalBalance;
  p.placement = Name(placement);
  p.placementValue = static_cast<int>(placement);
  p.subPlacement = subPlacement;
  if (cost) {
    p.unitCost = cost->UnitCost;
    p.currencyUsed = "IAP";
    p.iapLocalCurrency = cost->IapLocalCurrency;
    p.placementId = cost->TransactionId;
  }
  if (diorama) {
    p.eventContextProperties["diorama_index"] = diorama->DioramaIndex();
    p.eventContextProperties["diorama_type"] = diorama->DioramaType();
  } else {
    // Both keys are written in either case, so an event without a record still has them, with null
    // values.
    p.eventContextProperties["diorama_index"] = nullptr;
    p.eventContextProperties["diorama_type"] = nullptr;
  }

  engine::log::Info("Item transaction: placement {} item {} amount {} balance {}", p.placement,
                    p.item, amount, finalBalance);
  // Stored with the signed amount, unlike the parameters, and before sending, so the list fills
  // even when there is no m_Quorin to send to.
  m_Transactions.push_back({p.placement, p.item, amount, finalBalance, subPlacement});
  if (m_Quorin) m_Quorin->OnItemTransaction(p);
}

}  // namespace platform
