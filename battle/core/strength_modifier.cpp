/*
 * Raises a unit's two damage values and its life once, then counts down until the modifier reports
 * itself finished. Init must come before the first Update, which computes each gain and stores it
 * in the m_Added fields. RemoveFromUnit later subtracts those stored gains instead of recomputing
 * them, so changes made to the unit in between are kept. Reapply only refills the time.
 */
#include "battle/core/strength_modifier.h"

#include <algorithm>
#include <limits>

#include "battle/core/i_unit_bridge.h"
#include "battle/core/opti_records.h"
#include "battle/core/unit_data.h"

namespace battle {

namespace {

// The gain alone, not the new total: factor 1.5 on 10 gives 5.
std::int32_t Added(float factor, std::int32_t value) {
  return RoundToInt((factor - 1.0f) * static_cast<float>(value));
}

std::int32_t Plus(std::int32_t a, std::int32_t b) {
  const std::int64_t r = std::int64_t{a} + b;
  return static_cast<std::int32_t>(std::clamp<std::int64_t>(
      r, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// value - clamp(added, 0, value): takes back at most what is there, never below 0.
std::int32_t TakeBack(std::int32_t value, std::int32_t added) {
  // Also keeps the clamp below valid, since its upper bound must not be under 0. Life 3 with 5
  // added ends at 0.
  if (value <= 0) return value;
  return value - std::clamp(added, 0, value);
}

}  // namespace

void StrengthModifier::Init(UnitOpti& unit) {
  m_Unit = &unit;
  m_Attackable = unit.Attackable.get();
}

void StrengthModifier::Update(float frameTime) {
  // Applied once per object, so a Reapply cannot stack a second gain.
  if (!m_Applied && m_Unit) {
    m_Applied = true;
    m_AddedDamageToUnits = Added(m_StrengthFactor, m_Unit->DamageToUnits);
    m_Unit->DamageToUnits = Plus(m_Unit->DamageToUnits, m_AddedDamageToUnits);
    m_AddedDamageToStructures = Added(m_StrengthFactor, m_Unit->DamageToStructures);
    m_Unit->DamageToStructures = Plus(m_Unit->DamageToStructures, m_AddedDamageToStructures);
    if (m_Attackable) {
      m_AddedLife = Added(m_StrengthFactor, m_Attackable->CurrentLife);
      m_Attackable->CurrentLife = Plus(m_Attackable->CurrentLife, m_AddedLife);
    }
    if (IUnitBridge* body = m_Unit->Bridge.Get()) {
      body->OnModifierApplied(UnitModifierType::StrengthModifier);
    }
  }
  // Tested before the subtraction: with 1 s and frames of 0.5 s, the fourth update is the first to
  // see a negative time and finish.
  m_Finished = m_ElapsedTime < 0.0f;
  m_ElapsedTime -= frameTime;
}

void StrengthModifier::RemoveFromUnit() {
  if (!m_Unit) return;
  m_Unit->DamageToUnits = TakeBack(m_Unit->DamageToUnits, m_AddedDamageToUnits);
  m_Unit->DamageToStructures = TakeBack(m_Unit->DamageToStructures, m_AddedDamageToStructures);
  if (m_Attackable) m_Attackable->CurrentLife = TakeBack(m_Attackable->CurrentLife, m_AddedLife);
  if (IUnitBridge* body = m_Unit->Bridge.Get()) {
    body->OnModifierRemoved(UnitModifierType::StrengthModifier);
  }
}

void StrengthModifier::Reapply(const IUnitModifier& /*other*/) {
  m_ElapsedTime = m_DurationInSeconds;
}

std::unique_ptr<IUnitModifier> StrengthModifier::Copy() const {
  return std::make_unique<StrengthModifier>(m_StrengthFactor, m_DurationInSeconds, m_SourceId);
}

}  // namespace battle
