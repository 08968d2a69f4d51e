/*
 * Turns a mob's base numbers and multipliers into the parameters of one card level. Tuning writes
 * over the same numbers, so parameters computed earlier keep their old values and later calls use
 * the new ones.
 */
#include "battle/bridge/mob_config.h"

#include "battle/bridge/unit_visual_definition.h"
#include "engine/log/log.h"

namespace battle {

MobParameters MobConfig::GetMobParameters(int level) const {
  // The cap comes before the lambdas copy the level, so the statistics and the level stored in the
  // result agree: 1500 is treated as 1000 in both.
  if (level > kMaxStatLevel) {
    engine::log::Warning("Card level {} of mob {} is beyond {}; that level used", level, Id,
                         kMaxStatLevel);
    level = kMaxStatLevel;
  }
  // The base's type picks the StatForLevel overload, integer or float. A base of 100 with a
  // multiplier of 2 gives 400 at level 3, two steps above level 1.
  auto i = [level](std::int32_t base, float m) { return StatForLevel(base, m, level); };
  auto f = [level](float base, float m) { return StatForLevel(base, m, level); };
  // Arguments are matched by position, and neighbours share a type, so a swapped pair would
  // compile unnoticed.
  return MobParameters(m_UnitVisualDefinition, level, i(BaseHealth, HealthMultiplier),
                       i(BaseDamageToUnits, DamageToUnitsMultiplier),
                       i(BaseDamageToStructures, DamageToStructuresMultiplier),
                       i(BasePushPower, PushPowerMultiplier),
                       i(BaseGiantHealthIncrease, GiantHealthIncreaseMultiplier),
                       f(BaseCannonFireRateModifier, CannonFireRateModifierMultiplier),
                       f(BaseEnemyFireRateModifier, EnemyFireRateModifierMultiplier),
                       f(BaseSpeedModifier, SpeedModifierMultiplier),
                       f(BaseBoostDurationModifier, BoostDurationModifierMultiplier),
                       f(BaseBoostSpeedModifier, BoostSpeedModifierMultiplier),
                       i(BaseGiantDamageIncreaseToUnits, GiantDamageIncreaseToUnitsMultiplier),
                       i(BaseGiantPushPower, GiantPushPowerMultiplier),
                       i(BaseGiantDamageToStructures, GiantDamageToStructuresMultiplier));
}

void MobConfig::OverrideQT(const collection::MobQuorinTuneOverrideParameters& overrides) {
  static_cast<collection::MobQuorinTuneOverrideParameters&>(*this) = overrides;
}

}  // namespace battle
