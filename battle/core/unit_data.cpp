/*
 * Resolves a unit kind's statistics from its definition and parameters, and holds the rounding and
 * level growth rules for statistics. The UnitData constructor scales the speed values alike for
 * every type, then the unit type decides how life, damage and push power are derived. MobData runs
 * that first and then picks the look whose animations it loads and unloads. Integer results are
 * saturated instead of wrapping.
 */
#include "battle/core/unit_data.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace battle {

namespace {

std::int32_t Saturate(std::int64_t v) {
  if (v > std::numeric_limits<std::int32_t>::max()) return std::numeric_limits<std::int32_t>::max();
  if (v < std::numeric_limits<std::int32_t>::min()) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(v);
}

}  // namespace

std::int32_t RoundToInt(float value) {
  // NaN fails both range checks below, and casting it to an integer would be undefined.
  if (std::isnan(value)) return 0;
  // Halves go to even under the default rounding mode: 2.5 gives 2, 3.5 gives 4. Double holds both
  // 32-bit limits exactly, which float does not.
  const double r = std::nearbyint(static_cast<double>(value));
  if (r >= 2147483647.0) return std::numeric_limits<std::int32_t>::max();
  if (r <= -2147483648.0) return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

float StatForLevel(float base, float multiplier, int level) {
  float value = base;
  // Multiplies step by step, rounding to float each time, so a power function could differ in the
  // last bits. Base 100, multiplier 1.5, level 3: 100, 150, 225.
  for (int l = 1; l < level; ++l) value *= multiplier;
  return value;
}

std::int32_t StatForLevel(std::int32_t base, float multiplier, int level) {
  // Rounds once, after the last level: 10 at 1.5 and level 3 is 22.5, hence 22.
  return RoundToInt(StatForLevel(static_cast<float>(base), multiplier, level));
}

UnitData::UnitData(const UnitDefinition& definition, const UnitParameters& parameters,
                   UnitType unitType, std::string_view speedConfigName)
    : m_Level(parameters.Level),
      m_LayerMask(definition.m_LayerMask),
      m_ColliderScale(definition.m_ColliderScale),
      m_AttackRadiusMultiplier(definition.m_AttackRadiusMultiplier),
      m_DetectionRadius(definition.m_DetectionRadius),
      m_UseScaler(definition.m_UseScaler),
      m_InitialScale(definition.m_InitialScale),
      m_ScalerMinScale(definition.m_ScalerMinScale) {
  const UnitSpeedConfig& c = definition.m_SpeedConfigs.GetCurrentConfig(speedConfigName);
  m_Speed = c.m_BaseSpeed * parameters.SpeedModifier;
  m_BoostDuration = c.m_UnitLaunchDuration * parameters.BoostDurationModifier;
  m_BoostSpeed = c.m_UnitLaunchSpeed * parameters.BoostSpeedModifier;
  switch (unitType) {
    case UnitType::NORMAL:
    case UnitType::CHAMPION:
      m_DefaultMaxLife = parameters.Health;
      m_DamageToUnits = parameters.DamageToUnits;
      m_DamageToStructures = parameters.DamageToStructures;
      m_PushPower = parameters.PushPower;
      break;
    case UnitType::GIANT:
      // Life and unit damage add an increase to the normal value, while structure damage and push
      // power are replaced by the giant's own.
      m_DefaultMaxLife = Saturate(std::int64_t{parameters.Health} + parameters.GiantHealthIncrease);
      m_DamageToUnits =
          Saturate(std::int64_t{parameters.DamageToUnits} + parameters.GiantDamageIncreaseToUnits);
      m_DamageToStructures = parameters.GiantDamageToStructures;
      m_PushPower = parameters.GiantPushPower;
      break;
    case UnitType::STRONGER:
      // Widened before multiplying: 3 * 1,000,000,000 exceeds 32 bits and is capped at 2147483647.
      m_DefaultMaxLife = Saturate(3 * std::int64_t{parameters.Health});
      m_DamageToUnits = Saturate(3 * std::int64_t{parameters.DamageToUnits});
      m_DamageToStructures = Saturate(3 * std::int64_t{parameters.DamageToStructures});
      m_PushPower = Saturate(3 * std::int64_t{parameters.PushPower});
      break;
    default:
      throw std::out_of_range("Unit type is not supported (Parameter 'unitType')");
  }
}

MobData::MobData(const MobDefinition& mobDefinition, const MobParameters& mobParameters,
                 UnitType unitType, std::string_view speedConfigName)
    : UnitData(mobDefinition, mobParameters, unitType, speedConfigName),
      m_VisualDefinition(mobDefinition.m_OriginalVisualDefinition) {
  // Other types keep the definition's look. The replacement happens even when the parameters carry
  // no look, and loading and unloading then do nothing.
  if (unitType == UnitType::NORMAL || unitType == UnitType::STRONGER) {
    m_VisualDefinition = mobParameters.VisualDefinition;
  }
}

void MobData::LoadAnimations() const {
  if (m_VisualDefinition) m_VisualDefinition->LoadAnimations();
}

void MobData::UnloadAnimations() const {
  if (m_VisualDefinition) m_VisualDefinition->UnloadAnimations();
}

}  // namespace battle
