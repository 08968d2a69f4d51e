#pragma once
// Commands that area effects apply to every unit inside a shape (champion attacks,
// ultimates, blasts).

#include <cstdint>
#include <memory>

#include "battle/core/battle_math.h"
#include "battle/core/i_unit_modifier.h"
#include "battle/core/movement_opti.h"
#include "battle/core/unit_types.h"

namespace battle {

class GameController;
struct UnitOpti;

class IUnitCommand {
 public:
  virtual ~IUnitCommand() = default;
  virtual void Apply(GameController& controller, UnitOpti& unit) const = 0;
};

// The damage rule on the unit's life.
class AttackUnitCommand final : public IUnitCommand {
 public:
  AttackUnitCommand(std::int32_t damage, battle::DamageSource damageSource,
                    battle::DamageType damageType)
      : m_Damage(damage), m_DamageSource(damageSource), m_DamageType(damageType) {}
  std::int32_t Damage() const { return m_Damage; }
  battle::DamageSource DamageSource() const { return m_DamageSource; }
  battle::DamageType DamageType() const { return m_DamageType; }
  void Apply(GameController& controller, UnitOpti& unit) const override;

 private:
  std::int32_t m_Damage;
  battle::DamageSource m_DamageSource;
  battle::DamageType m_DamageType;
};

// A push of 0.5 s away from a point, ignoring the unit's base speed.
class BoostAwayFromPositionCommand final : public IUnitCommand {
 public:
  static constexpr float kDuration = 0.5f;
  BoostAwayFromPositionCommand(float intensity, const Vector3& position,
                               MovementOpti::BoostSource boostSource)
      : m_Intensity(intensity), m_Position(position), m_BoostSource(boostSource) {}
  float Intensity() const { return m_Intensity; }
  const Vector3& Position() const { return m_Position; }
  MovementOpti::BoostSource BoostSource() const { return m_BoostSource; }
  void Apply(GameController& controller, UnitOpti& unit) const override;

 private:
  float m_Intensity;
  Vector3 m_Position;
  MovementOpti::BoostSource m_BoostSource;
};

// Gives every unit but a champion its own copy of the modifier.
class ApplyModifierCommand final : public IUnitCommand {
 public:
  explicit ApplyModifierCommand(std::unique_ptr<IUnitModifier> unitModifier)
      : m_UnitModifier(std::move(unitModifier)) {}
  void Apply(GameController& controller, UnitOpti& unit) const override;

 private:
  std::unique_ptr<IUnitModifier> m_UnitModifier;
};

}  // namespace battle
