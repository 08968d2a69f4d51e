#pragma once
// Strengthens a unit for a while: its damage budget, structure damage and life grow by
// (factor - 1) of their values when the modifier first updates, and the added amounts are
// taken back (never below 0) when it is removed. One per source on a unit: applying the
// same source again restarts its time.

#include <cstdint>

#include "battle/core/i_unit_modifier.h"

namespace battle {

struct AttackableOpti;

class StrengthModifier final : public IUnitModifier {
 public:
  StrengthModifier(float strengthFactor, float durationInSeconds, int sourceId)
      : m_SourceId(sourceId),
        m_StrengthFactor(strengthFactor),
        m_DurationInSeconds(durationInSeconds),
        m_ElapsedTime(durationInSeconds) {}

  UnitModifierType ModifierType() const override { return UnitModifierType::StrengthModifier; }
  UnitModifierApplicabilityType ModifierApplicabilityType() const override {
    return UnitModifierApplicabilityType::UniquePerSource;
  }
  int SourceId() const override { return m_SourceId; }
  bool Finished() const override { return m_Finished; }
  void Init(UnitOpti& unit) override;
  void Reapply(const IUnitModifier& other) override;
  void Update(float frameTime) override;
  void RemoveFromUnit() override;
  std::unique_ptr<IUnitModifier> Copy() const override;

  // Time left (it counts down).
  float ElapsedTime() const { return m_ElapsedTime; }
  bool Applied() const { return m_Applied; }
  std::int32_t AddedDamageToUnits() const { return m_AddedDamageToUnits; }
  std::int32_t AddedDamageToStructures() const { return m_AddedDamageToStructures; }
  std::int32_t AddedLife() const { return m_AddedLife; }

 private:
  UnitOpti* m_Unit = nullptr;
  AttackableOpti* m_Attackable = nullptr;
  int m_SourceId;
  float m_StrengthFactor;
  float m_DurationInSeconds;
  float m_ElapsedTime;
  bool m_Finished = false;
  bool m_Applied = false;
  std::int32_t m_AddedDamageToUnits = 0;
  std::int32_t m_AddedDamageToStructures = 0;
  std::int32_t m_AddedLife = 0;
};

}  // namespace battle
