#pragma once
// Economy analytics: every change of a tracked resource (coins, shields, skip tickets, stars,
// cards) goes to the publisher's analytics as an item transaction with its placement, optional
// sub-placement, item, signed amount and final balance. Each entry point below funnels into
// TrackTransaction. Amounts and balances travel as 64-bit integers: a balance of 16,777,217
// coins is reported as that, not rounded to a float's 16,777,216.
//
// Wrong input is reported and still sent: a not-supported placement or item, or no base record,
// is logged as an error (at most one line per transaction). A zero amount is dropped.
//
// The transactions are also kept in order (Transactions()) for tests and tools.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "foundation/tracking/i_economy_tracking.h"

namespace game {
class IDioramaProgressData;
}  // namespace game

namespace game {
class IProgressionManager;
}  // namespace game

namespace platform {

class QuorinZemba;


// The stars' sources as flags, and the cards' collection sources.
enum class EStarsSource : int { None = 0, Diorama = 1, Cards = 2, Missions = 4, PiggyRace = 8, Season = 16, Cheat = 32 };
enum class CardCollectionSource : int {
  EndLevelSequence = 0, ArmoryRv = 1, SeedingFromMigratingFromRandomCardToStackableSystem = 2,
  Iap = 3, Cheating = 4, Season = 5,
};

struct ItemTransaction {
  std::string placement;
  std::string item;
  std::int64_t amount = 0;
  std::int64_t balance = 0;
  std::optional<std::string> subPlacement;
};

class EconomyTracking : public foundation::IEconomyTracking {
 public:
  enum class Placement : int {
    not_supported_placement = 0, seeding = 1, level_end = 2, level_end_rv = 3,
    level_start_pvp = 4, building_complete = 5, diorama_repair = 6, diorama_defence = 7,
    diorama_chest = 8, diorama_chest_rv = 9, unit_upgrade = 10, card_rv = 11, rv_button = 12,
    iap = 13, incremental = 14, mission = 15, mission_rv = 16, piggy_race_prize = 17, season = 18,
    cheating = 19,
  };
  enum class Item : int {
    not_supported_item = 0, bricks = 1, coins = 2, shields = 3, stars = 4, skipets = 5,
    card_cannon_regular = 100, card_cannon_rapid_fire = 101, card_cannon_shotgun = 102,
    card_cannon_lucky_shot = 103, card_cannon_big_bertha = 104, card_cannon_double = 105,
    card_cannon_triple = 106,
    card_mob_normie = 200, card_mob_ninja = 201, card_mob_bear = 202, card_mob_soldier = 203,
    card_mob_chicken = 204, card_mob_alien = 205, card_mob_paper_bag = 206,
    card_champion_great_normie = 300, card_champion_mech = 301, card_champion_alien = 302,
  };
  enum class ItemCost : int { IAP = 0 };
  struct TransactionCost {
    ItemCost CurrencyUsed = ItemCost::IAP;
    double UnitCost = 0.0;
    std::string IapLocalCurrency;
    std::string TransactionId;
  };

  explicit EconomyTracking(QuorinZemba* quorin = nullptr) : m_Quorin(quorin) {}
  // Where the base record and the level counters are found. The installer gives lookups, read
  // at each transaction: the records are made after this service, which the first of them
  // (the player record) already needs.
  void SetDioramaProgressData(std::function<const game::IDioramaProgressData*()> data) {
    m_Diorama = std::move(data);
  }
  void SetProgressionManager(std::function<const game::IProgressionManager*()> progression) {
    m_Progression = std::move(progression);
  }

  // The port of the foundation and the features: placements and items by name.
  void TrackTransaction(const std::string& placement,
                        const std::optional<std::string>& subPlacement, const std::string& item,
                        std::int64_t amount, std::int64_t finalBalance,
                        const std::optional<foundation::TransactionCost>& cost) override;

  void TrackStarsCollected(EStarsSource source, std::int64_t amount, bool rvUsed,
                           std::int64_t finalBalance);
  void TrackCardCollection(Item card, std::int64_t amount, std::int64_t finalBalance,
                           CardCollectionSource source);
  void TrackCardConsumption(Item card, std::int64_t requiredCardsToLevelUp,
                            std::int64_t totalCards);
  void TrackTransaction(Placement placement, const std::optional<std::string>& subPlacement,
                        Item item, std::int64_t amount, std::int64_t finalBalance,
                        const std::optional<TransactionCost>& cost = std::nullopt);

  static const char* Name(Placement placement);
  static const char* Name(Item item);
  static Placement PlacementOf(const std::string& name);
  static Item ItemOf(const std::string& name);
  static Placement StarsPlacement(EStarsSource source, bool rvUsed);
  static Placement CardPlacement(CardCollectionSource source);

  const std::vector<ItemTransaction>& Transactions() const { return m_Transactions; }

 private:
  QuorinZemba* m_Quorin;
  std::function<const game::IDioramaProgressData*()> m_Diorama;
  std::function<const game::IProgressionManager*()> m_Progression;
  std::vector<ItemTransaction> m_Transactions;
};

}  // namespace platform
