#pragma once
// A mob's configuration asset: 13 base statistics, each with a multiplier applied once per
// card level above 1, and the look of its NORMAL and STRONGER units. The remote tuning can
// replace the 26 numbers (OverrideQT).

#include <cstdint>
#include <memory>
#include <string>

#include "battle/bridge/mob_quorin_tune_override_parameters.h"
#include "battle/core/unit_data.h"
#include "collection/card_type.h"

namespace battle {

class UnitVisualDefinition;

enum class MobType : int { None = 0, Light = 1, Medium = 2, Heavy = 4 };

// Card levels above this are taken as this (a corrupt level must not stall the game).
inline constexpr int kMaxStatLevel = 1000;

class MobConfig {
 public:
  static constexpr const char* kClassName = "MobConfig";

  int Id = -1;
  std::string ClassName;
  MobType ClassType = MobType::None;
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
  std::shared_ptr<UnitVisualDefinition> m_UnitVisualDefinition;

  collection::CardType RelatedCardType() const { return collection::CardType::Mob; }

  // The statistics at a card level: integers rounded halves to even, modifiers unrounded.
  MobParameters GetMobParameters(int level) const;
  // Copies all 26 numbers; class name, class type and visual definition stay.
  void OverrideQT(const MobQuorinTuneOverrideParameters& overrides);
};

}  // namespace battle
