#pragma once
// One mob entry of the collection's tuning string: the 26 numbers that replace a mob
// configuration's base statistics and per-level multipliers (the battle's MobConfig is built
// on these fields and takes an entry whole with OverrideQT).

#include <cstdint>

namespace collection {

struct MobQuorinTuneOverrideParameters {
  float BaseCannonFireRateModifier = 0.0f;
  float CannonFireRateModifierMultiplier = 0.0f;
  float BaseEnemyFireRateModifier = 0.0f;
  float EnemyFireRateModifierMultiplier = 0.0f;
  float BaseSpeedModifier = 0.0f;
  float SpeedModifierMultiplier = 0.0f;
  float BaseBoostDurationModifier = 0.0f;
  float BoostDurationModifierMultiplier = 0.0f;
  float BaseBoostSpeedModifier = 0.0f;
  float BoostSpeedModifierMultiplier = 0.0f;
  std::int32_t BaseHealth = 0;
  float HealthMultiplier = 0.0f;
  std::int32_t BaseDamageToUnits = 0;
  float DamageToUnitsMultiplier = 0.0f;
  std::int32_t BaseDamageToStructures = 0;
  float DamageToStructuresMultiplier = 0.0f;
  std::int32_t BasePushPower = 0;
  float PushPowerMultiplier = 0.0f;
  std::int32_t BaseGiantHealthIncrease = 0;
  float GiantHealthIncreaseMultiplier = 0.0f;
  std::int32_t BaseGiantDamageIncreaseToUnits = 0;
  float GiantDamageIncreaseToUnitsMultiplier = 0.0f;
  std::int32_t BaseGiantPushPower = 0;
  float GiantPushPowerMultiplier = 0.0f;
  std::int32_t BaseGiantDamageToStructures = 0;
  float GiantDamageToStructuresMultiplier = 0.0f;

  bool operator==(const MobQuorinTuneOverrideParameters&) const = default;
};

}  // namespace collection
