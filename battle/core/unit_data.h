#pragma once
// Designer definitions and per-match parameters of unit kinds, and the statistics of one
// unit kind resolved from them (UnitData). Also the rule by which a statistic grows with a
// card level.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "battle/core/unit_types.h"
#include "foundation/config/configurations.h"

namespace battle {

// The look of a mob kind (sprites, animations); built by the visuals.
class IUnitVisualDefinition {
 public:
  virtual ~IUnitVisualDefinition() = default;
  virtual void LoadAnimations() = 0;
  virtual void UnloadAnimations() = 0;
};

struct UnitSpeedConfig {
  std::string m_Name;
  float m_BaseSpeed = 0.0f;
  float m_UnitLaunchSpeed = 0.0f;
  float m_UnitLaunchDuration = 0.0f;
  const std::string& Name() const { return m_Name; }
};

// Chosen by name: "MultiFaction_Specific", "AI_Specific" or the general settings' name;
// an unknown name gives the default entry.
using UnitSpeedConfigurations = foundation::Configurations<UnitSpeedConfig>;

struct UnitDefinition {
  int m_LayerMask = 0;
  float m_ColliderScale = 1.0f;
  float m_AttackRadiusMultiplier = 1.0f;
  float m_DetectionRadius = 10.0f;
  UnitSpeedConfigurations m_SpeedConfigs;
  bool m_UseScaler = false;
  float m_InitialScale = 1.0f;
  float m_ScalerMinScale = 0.0f;

  virtual ~UnitDefinition() = default;
  int LayerMask() const { return m_LayerMask; }
  float ColliderScale() const { return m_ColliderScale; }
  float AttackRadiusMultiplier() const { return m_AttackRadiusMultiplier; }
  float DetectionRadius() const { return m_DetectionRadius; }
  const UnitSpeedConfigurations& SpeedConfiguration() const { return m_SpeedConfigs; }
  bool UseScaler() const { return m_UseScaler; }
  float InitialScale() const { return m_InitialScale; }
  float ScalerMinScale() const { return m_ScalerMinScale; }
};

struct MobDefinition : UnitDefinition {
  std::shared_ptr<IUnitVisualDefinition> m_OriginalVisualDefinition;
  const std::shared_ptr<IUnitVisualDefinition>& OriginalVisualDefinition() const {
    return m_OriginalVisualDefinition;
  }
};

struct ChampionDefinition : UnitDefinition {};

struct UnitParameters {
  std::int32_t Level = 1;
  float SpeedModifier = 1.0f;
  float BoostDurationModifier = 1.0f;
  float BoostSpeedModifier = 1.0f;
  std::int32_t Health = 0;
  std::int32_t DamageToUnits = 0;
  std::int32_t DamageToStructures = 0;
  std::int32_t PushPower = 0;
  std::int32_t GiantHealthIncrease = 0;
  std::int32_t GiantDamageIncreaseToUnits = 0;
  std::int32_t GiantPushPower = 0;
  std::int32_t GiantDamageToStructures = 0;

  UnitParameters() = default;
  UnitParameters(std::int32_t level, std::int32_t health, std::int32_t damageToUnits,
                 std::int32_t damageToStructures, std::int32_t pushPower,
                 std::int32_t giantHealthIncrease, std::int32_t giantDamageIncreaseToUnits,
                 float speedModifier, float boostDurationModifier, float boostSpeedModifier,
                 std::int32_t giantPushPower, std::int32_t giantDamageToStructures)
      : Level(level),
        SpeedModifier(speedModifier),
        BoostDurationModifier(boostDurationModifier),
        BoostSpeedModifier(boostSpeedModifier),
        Health(health),
        DamageToUnits(damageToUnits),
        DamageToStructures(damageToStructures),
        PushPower(pushPower),
        GiantHealthIncrease(giantHealthIncrease),
        GiantDamageIncreaseToUnits(giantDamageIncreaseToUnits),
        GiantPushPower(giantPushPower),
        GiantDamageToStructures(giantDamageToStructures) {}
  virtual ~UnitParameters() = default;
};

struct MobParameters : UnitParameters {
  std::shared_ptr<IUnitVisualDefinition> VisualDefinition;
  float CannonFireRateModifier = 1.0f;
  float EnemyFireRateModifier = 1.0f;

  MobParameters() = default;
  MobParameters(std::shared_ptr<IUnitVisualDefinition> visualDefinition, std::int32_t level,
                std::int32_t health, std::int32_t damageToUnits, std::int32_t damageToStructures,
                std::int32_t pushPower, std::int32_t giantHealthIncrease,
                float cannonFireRateModifier, float enemyFireRateModifier, float speedModifier,
                float boostDurationModifier, float boostSpeedModifier,
                std::int32_t giantDamageIncreaseToUnits, std::int32_t giantPushPower,
                std::int32_t giantDamageToStructures)
      : UnitParameters(level, health, damageToUnits, damageToStructures, pushPower,
                       giantHealthIncrease, giantDamageIncreaseToUnits, speedModifier,
                       boostDurationModifier, boostSpeedModifier, giantPushPower,
                       giantDamageToStructures),
        VisualDefinition(std::move(visualDefinition)),
        CannonFireRateModifier(cannonFireRateModifier),
        EnemyFireRateModifier(enemyFireRateModifier) {}
};

// The mob side of one match.
struct GameplayMobsConfiguration {
  MobParameters AllyMobParameters;
  MobParameters EnemyMobParameters;
};

// Statistics of one unit kind in one match; read-only after construction.
class UnitData {
 public:
  // speedConfigName: the current unit-speed configuration name (empty: the default entry).
  // Throws std::out_of_range ("Unit type is not supported") for ZOMBIE and unknown types:
  // a zombie kind is resolved as NORMAL.
  UnitData(const UnitDefinition& definition, const UnitParameters& parameters, UnitType unitType,
           std::string_view speedConfigName = {});
  virtual ~UnitData() = default;

  std::int32_t Level() const { return m_Level; }
  int LayerMask() const { return m_LayerMask; }
  float ColliderScale() const { return m_ColliderScale; }
  float AttackRadiusMultiplier() const { return m_AttackRadiusMultiplier; }
  float DetectionRadius() const { return m_DetectionRadius; }
  bool UseScaler() const { return m_UseScaler; }
  float InitialScale() const { return m_InitialScale; }
  float ScalerMinScale() const { return m_ScalerMinScale; }
  float Speed() const { return m_Speed; }
  float BoostDuration() const { return m_BoostDuration; }
  float BoostSpeed() const { return m_BoostSpeed; }
  std::int32_t DefaultMaxLife() const { return m_DefaultMaxLife; }
  std::int32_t DamageToUnits() const { return m_DamageToUnits; }
  std::int32_t DamageToStructures() const { return m_DamageToStructures; }
  std::int32_t PushPower() const { return m_PushPower; }

 private:
  std::int32_t m_Level;
  int m_LayerMask;
  float m_ColliderScale;
  float m_AttackRadiusMultiplier;
  float m_DetectionRadius;
  bool m_UseScaler;
  float m_InitialScale;
  float m_ScalerMinScale;
  float m_Speed;
  float m_BoostDuration;
  float m_BoostSpeed;
  std::int32_t m_DefaultMaxLife;
  std::int32_t m_DamageToUnits;
  std::int32_t m_DamageToStructures;
  std::int32_t m_PushPower;
};

class MobData : public UnitData {
 public:
  // The look is the definition's, replaced by the parameters' one for NORMAL and STRONGER.
  MobData(const MobDefinition& mobDefinition, const MobParameters& mobParameters, UnitType unitType,
          std::string_view speedConfigName = {});

  const std::shared_ptr<IUnitVisualDefinition>& VisualDefinition() const {
    return m_VisualDefinition;
  }
  void LoadAnimations() const;
  void UnloadAnimations() const;

 private:
  std::shared_ptr<IUnitVisualDefinition> m_VisualDefinition;
};

// Built with the type CHAMPION from a champion definition and the champion's parameters.
class ChampionData : public UnitData {
 public:
  ChampionData(const ChampionDefinition& definition, const UnitParameters& parameters,
               std::string_view speedConfigName = {})
      : UnitData(definition, parameters, UnitType::CHAMPION, speedConfigName) {}
};

// A statistic for card level L: base multiplied by multiplier (L - 1) times in 32-bit float
// (L of 1 or less gives the base).
float StatForLevel(float base, float multiplier, int level);
// The same for an integer statistic, rounded to the nearest integer, halves to even.
std::int32_t StatForLevel(std::int32_t base, float multiplier, int level);

// Nearest integer of a float, halves to even, saturated to the 32-bit range.
std::int32_t RoundToInt(float value);

}  // namespace battle
