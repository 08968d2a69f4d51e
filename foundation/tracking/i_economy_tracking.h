#pragma once
// Item transactions of the economy (coins, shields, skip tickets, stars, cards seeded, earned,
// spent) as analytics events. Every entry point funnels into TrackTransaction, which the
// analytics service implements:
//
//   tracking.TrackPvpAttack("Revenge", 700, coins.Coins());
//   // -> placement "level_start_pvp", sub-placement "Revenge", item "coins", amount -700
//
// Placements and items travel by their analytics names ("diorama_repair", "coins",
// "card_mob_bear"); a name the analytics does not know is reported as not supported.

#include <cstdint>
#include <optional>
#include <string>

namespace foundation {

// What a store purchase cost (its currency is always the store's, "IAP").
struct TransactionCost {
  double UnitCost = 0.0;          // the product's price divided by the units bought
  std::string IapLocalCurrency;   // the store's currency code
  std::string TransactionId;      // the store's transaction id
};

class IEconomyTracking {
 public:
  virtual ~IEconomyTracking() = default;

  // One item transaction: where it happened (and where within it, when there is more than one
  // way), the item, the signed amount gained and the balance after it, and what a purchase cost.
  virtual void TrackTransaction(const std::string& placement,
                                const std::optional<std::string>& subPlacement,
                                const std::string& item, std::int64_t amount,
                                std::int64_t finalBalance,
                                const std::optional<TransactionCost>& transactionCost) = 0;

  void TrackCoinsSeeding(std::int64_t seededCoins) {
    TrackTransaction("seeding", std::nullopt, "coins", seededCoins, seededCoins, std::nullopt);
  }
  void TrackEndLevelRewards(bool isBonusLevel, std::int64_t addedCoins, std::int64_t finalCoins) {
    TrackTransaction(isBonusLevel ? "diorama_chest" : "level_end", std::nullopt, "coins",
                     addedCoins, finalCoins, std::nullopt);
  }
  void TrackMultiplierRewards(bool isBonusLevel, std::int64_t addedCoins,
                              std::int64_t finalCoins) {
    TrackTransaction(isBonusLevel ? "diorama_chest_rv" : "level_end_rv", std::nullopt, "coins",
                     addedCoins, finalCoins, std::nullopt);
  }
  void TrackPiggyRacePrize(std::int64_t addedCoins, std::int64_t currentCoins) {
    TrackTransaction("piggy_race_prize", std::nullopt, "coins", addedCoins, currentCoins,
                     std::nullopt);
  }
  void TrackDioramaRepair(std::int64_t price, std::int64_t finalCoins) {
    TrackTransaction("diorama_repair", std::nullopt, "coins", -price, finalCoins, std::nullopt);
  }
  // attackType: the attack kind's name ("Revenge", "DirectAttack", "CounterAttack").
  void TrackPvpAttack(const std::string& attackType, std::int64_t price, std::int64_t finalCoins) {
    TrackTransaction("level_start_pvp", attackType, "coins", -price, finalCoins, std::nullopt);
  }
  void TrackCardUpgrade(const std::string& cardName, std::int64_t upgradePrice,
                        std::int64_t finalCoins) {
    TrackTransaction("unit_upgrade", cardName, "coins", -upgradePrice, finalCoins, std::nullopt);
  }
  void TrackIncrementalUpgrade(const std::string& attributeName, std::int64_t paidPrice,
                               std::int64_t finalCurrency) {
    TrackTransaction("incremental", attributeName, "coins", -paidPrice, finalCurrency,
                     std::nullopt);
  }
  void TrackCoinsPurchasedReward(std::int64_t purchasedCoins, std::int64_t finalCoins,
                                 double unitCost, const std::string& productIsoCurrency,
                                 const std::string& transactionId) {
    TrackTransaction("iap", std::nullopt, "coins", purchasedCoins, finalCoins,
                     TransactionCost{unitCost, productIsoCurrency, transactionId});
  }
  void TrackSkipetsPurchasedReward(std::int64_t purchasedSkipets, std::int64_t finalSkipets,
                                   double unitCost, const std::string& productIsoCurrency,
                                   const std::string& transactionId) {
    TrackTransaction("iap", std::nullopt, "skipets", purchasedSkipets, finalSkipets,
                     TransactionCost{unitCost, productIsoCurrency, transactionId});
  }
  // buttonType: the rewarded-video button the ticket was spent on.
  void TrackSkipetsConsumption(std::int64_t consumedSkipets, std::int64_t finalSkipets,
                               const std::string& buttonType) {
    TrackTransaction("rv_button", buttonType, "skipets", -consumedSkipets, finalSkipets,
                     std::nullopt);
  }
  void TrackMissionsRewards(std::int64_t addedCoins, std::int64_t finalCoins, bool rvUsed) {
    TrackTransaction(rvUsed ? "mission_rv" : "mission", std::nullopt, "coins", addedCoins,
                     finalCoins, std::nullopt);
  }
  void TrackShieldCollection(std::int64_t amount, std::int64_t finalBalance) {
    TrackTransaction("level_end", std::nullopt, "shields", amount, finalBalance, std::nullopt);
  }
  // Shields are only ever destroyed by the base's defence.
  void TrackShieldDestruction(std::int64_t amount, std::int64_t finalBalance) {
    TrackTransaction("diorama_defence", std::nullopt, "shields", -amount, finalBalance,
                     std::nullopt);
  }
};

}  // namespace foundation
