#pragma once
// The remote items of PvP. TruePvpConfig chooses the mode once per installation (server PvP when
// Enabled) and prices the attacks; PvpUpdateConfig carries the tuning both modes share. Missing
// fields keep the coded defaults below.

#include <nlohmann/json.hpp>

namespace online {

struct TruePvpConfig {
  static constexpr const char* kItemName = "TruePvpConfig";
  bool Enabled = false;
  int RevengeCost = 700;
  int CounterAttackCost = 500;
  int DirectAttackCost = 1000;
  int RevengeRewardMultiplier = 3;
  int CounterAttackRewardMultiplier = 2;
  int MaxCardLevelDifferenceRange = 3;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(TruePvpConfig, Enabled, RevengeCost, CounterAttackCost,
                                              DirectAttackCost, RevengeRewardMultiplier,
                                              CounterAttackRewardMultiplier, MaxCardLevelDifferenceRange)
};

// The twelve tuning values; the designer asset (PvpUpdateCheatConfig) carries the same fields
// and, with m_ShouldOverrideQuorinTune, wins over the remote item.
struct PvpUpdateConfig {
  static constexpr const char* kItemName = "PvpUpdateConfig";
  float RivalShieldedChance = 0.5f;
  float RivalDamagedChance = 0.3f;
  int RivalDioramaIndexVariation = 5;
  int DioramaRepairBasePrice = 1000;
  float DioramaRepairPriceIncrementFactor = 0.1f;
  int MinReceivedAttackFrequencyInMinutes = 30;
  int MaxReceivedAttackFrequencyInMinutes = 240;
  int DailyMaxReceivedAttacksAmount = 5;
  int TotalMaxReceivedAttacksAmount = 10;
  int MinStolenResourcesPerReceivedAttack = 25;
  int MaxStolenResourcesPerReceivedAttack = 50;
  float CollectShieldChance = 0.4f;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PvpUpdateConfig, RivalShieldedChance, RivalDamagedChance,
                                              RivalDioramaIndexVariation, DioramaRepairBasePrice,
                                              DioramaRepairPriceIncrementFactor,
                                              MinReceivedAttackFrequencyInMinutes,
                                              MaxReceivedAttackFrequencyInMinutes,
                                              DailyMaxReceivedAttacksAmount, TotalMaxReceivedAttacksAmount,
                                              MinStolenResourcesPerReceivedAttack,
                                              MaxStolenResourcesPerReceivedAttack, CollectShieldChance)
};

// The designer asset's values (its initial values differ from the item's defaults in places).
struct PvpUpdateCheatConfig {
  bool m_ShouldOverrideQuorinTune = false;
  PvpUpdateConfig Values = [] {
    PvpUpdateConfig v;
    v.RivalDamagedChance = 0.4f;
    v.MinReceivedAttackFrequencyInMinutes = 60;
    v.MaxReceivedAttackFrequencyInMinutes = 360;
    v.DailyMaxReceivedAttacksAmount = 4;
    v.CollectShieldChance = 0.25f;
    return v;
  }();
};

}  // namespace online
