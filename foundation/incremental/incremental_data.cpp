/*
 * Turns a stored step number into a value and a price, computed in floating point and capped to
 * int last. The base class reads the step from the preferences on each call and caches nothing, so
 * a new step counts at once. Buying checks and the increment go through the virtual step, limit
 * and price methods, which lets the derived classes change the price rule, the value curve or the
 * storage without touching that flow.
 */
#include "foundation/incremental/incremental_data.h"

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/config_field.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/save/player_data.h"

namespace foundation {

void IncrementalData::LoadFields(const nlohmann::json& data, std::string_view asset) {
  if (!data.is_object()) {
    engine::log::Error("{}: the asset is not a JSON object; the defaults are kept", asset);
    return;
  }
  ReadConfigField(data, "m_Key", m_Key, asset, 0);
  ReadConfigField(data, "m_BaseValue", m_BaseValue, asset, 0);
  ReadConfigField(data, "m_ValueIncrementationPerStep", m_ValueIncrementationPerStep, asset, 0);
  ReadConfigField(data, "m_MaxStep", m_MaxStep, asset, 0);
  ReadConfigField(data, "m_BasePrice", m_BasePrice, asset, 0);
  ReadConfigField(data, "m_PriceMultiplier", m_PriceMultiplier, asset, 0);
}

namespace {
// One past INT_MAX: values from here on do not fit in an int.
constexpr double kTwoPow31 = 2147483648.0;
float Clamp01(float v) {
  return std::clamp(v, 0.0f, 1.0f);
}
float Lerp(float a, float b, float t) {
  return a + (b - a) * Clamp01(t);
}
}  // namespace

// Casting an out-of-range double to int is undefined, so NaN becomes 0 and large values stick to
// the int limits. It floors rather than truncates: -2.5 gives -3.
int IncrementalData::ToIntCapped(double value) {
  if (std::isnan(value)) return 0;
  if (value >= kTwoPow31) return INT_MAX;
  if (value < -kTwoPow31) return INT_MIN;
  return static_cast<int>(std::floor(value));
}

// With base price 100 and multiplier 1.07, step 2 gives 114.49, floored to 114.
double IncrementalData::RawPriceAtStep(int step) {
  const float price =
      std::pow(m_PriceMultiplier, static_cast<float>(step)) * static_cast<float>(m_BasePrice);
  return std::floor(static_cast<double>(price));
}

int IncrementalData::GetPriceAtStep(int step) {
  return ToIntCapped(RawPriceAtStep(step));
}

float IncrementalData::GetValueAtStep(int step) {
  return m_BaseValue + m_ValueIncrementationPerStep * static_cast<float>(step);
}

int IncrementalData::GetCurrentStep() {
  return m_Prefs.GetInt(m_Key, 0);
}
void IncrementalData::SetStep(int step) {
  m_Prefs.SetInt(m_Key, step);
}
// Removing the key amounts to step 0, the fallback in GetCurrentStep.
void IncrementalData::ResetStep() {
  m_Prefs.DeleteKey(m_Key);
}

// Solves base * multiplier^n = 2^31 for n. With 100 and 1.07, ln(21474836.48) / ln(1.07) is about
// 249.5, so the bound is 249. A multiplier of exactly 1 divides by zero, and the resulting
// infinity is capped to INT_MAX, which means no price bound.
int IncrementalData::PriceBoundStep() const {
  const double ratio = kTwoPow31 / static_cast<double>(m_BasePrice);
  const float steps =
      static_cast<float>(std::log(ratio) / std::log(static_cast<double>(m_PriceMultiplier)));
  return ToIntCapped(std::floor(static_cast<double>(steps)));
}

int IncrementalData::GetMaxStep() {
  if (m_MaxStep >= 0) return m_MaxStep;
  // Steps until the value would pass FLT_MAX. For ordinary increments this is far beyond int range
  // and is capped to INT_MAX, which leaves the price bound to decide.
  const float valueSteps = (FLT_MAX - m_BaseValue) / m_ValueIncrementationPerStep;
  const int valueBound = ToIntCapped(std::floor(static_cast<double>(valueSteps)));
  return std::min(valueBound, PriceBoundStep());
}

int IncrementalData::GetCost(int currency) {
  if (IsNextStepBuyable(currency)) return GetPrice();
  engine::log::Warning("Cannot buy next step of the incremental value (currency: {}, price: {})",
                       currency, GetPrice());
  return 0;
}

void IncrementalData::IncrementStep() {
  const int current = GetCurrentStep();
  const int max = GetMaxStep();
  if (current >= max) {
    engine::log::Warning("Trying to increment beyond max step of {}", max);
    return;
  }
  // The step is stored before either event, so handlers already read the new one; the instance's
  // own handlers run before the process-wide ones.
  SetStep(current + 1);
  onInstanceIncremented.Invoke(*this);
  if (m_Events) m_Events->onIncremented.Invoke(*this);
}

// Applies the multiplier, then lowers it towards its minimum, once per step. With base 100,
// multiplier 1.2, decrease 0.1 and minimum 1.05, step 3 goes 120, 132, 138.6 and returns 138.
double DMIncrementalData::RawPriceAtStep(int step) {
  float p = static_cast<float>(m_BasePrice);
  float m = m_PriceMultiplier;
  for (int i = 0; i < step; ++i) {
    p *= m;
    m = std::max(m - m_PriceMultiplierDecrease, m_MinPriceMultiplier);
    if (static_cast<double>(p) >= kTwoPow31) break;  // stays out of range from here on
  }
  return std::floor(static_cast<double>(p));
}

int DMIncrementalData::GetPriceAtStep(int step) {
  // Fixed prices replace just the steps they list. Later steps use the formula counted from step
  // 0, not from the last fixed price.
  if (step >= 0 && static_cast<std::size_t>(step) < m_FixedPrices.size()) {
    return m_FixedPrices[static_cast<std::size_t>(step)];
  }
  return ToIntCapped(RawPriceAtStep(step));
}

// An end step of 0 switches the curve off. With base 1, end value 11, end step 10 and increment 2,
// step 5 gives 6 if the curve returns 0.5, and step 12 gives 11 + 2 * 2 = 15.
float EvolutiveIncrementalData::GetValueAtStep(int step) {
  if (m_EvolutionEndStep == 0) return IncrementalData::GetValueAtStep(step);
  if (step <= m_EvolutionEndStep) {
    const float t = std::min(static_cast<float>(step) / static_cast<float>(m_EvolutionEndStep),
                             m_IncrementValueEvolutionCurve.EndTime());
    // Lerp clamps the curve's result to 0..1, so an overshooting curve cannot push the value past
    // either end.
    return Lerp(m_BaseValue, m_EvolutionEndValue, m_IncrementValueEvolutionCurve.Evaluate(t));
  }
  return m_EvolutionEndValue +
         m_ValueIncrementationPerStep * static_cast<float>(step - m_EvolutionEndStep);
}

int EvolutiveIncrementalData::GetMaxStep() {
  if (m_MaxStep >= 0) return m_MaxStep;
  if (m_EvolutionEndValue == FLT_MAX || RawPriceAtStep(m_EvolutionEndStep) >= kTwoPow31) {
    engine::log::Error("Value or Price overflow in an evolutive curve range is not handled!");
  }
  // Linear growth starts at the end step, so the steps before it are added to the count.
  const float valueSteps = (FLT_MAX - m_EvolutionEndValue) / m_ValueIncrementationPerStep +
                           static_cast<float>(m_EvolutionEndStep);
  return std::min(ToIntCapped(std::floor(static_cast<double>(valueSteps))), PriceBoundStep());
}

bool IncrementalDataServerPersisted::UsesRecord() const {
  return m_PlayerData != nullptr && m_Key == ArmoryChargeSpeedPercentageKey;
}

int IncrementalDataServerPersisted::GetCurrentStep() {
  const int local = IncrementalData::GetCurrentStep();
  if (!UsesRecord()) return local;
  return std::max(local, m_PlayerData->ChargeSpeedPercentageLevel());
}

void IncrementalDataServerPersisted::SetStep(int step) {
  // With the record in use, the device's copy keeps its old step.
  if (UsesRecord()) {
    m_PlayerData->SetChargeSpeedPercentageLevel(step);
  } else {
    IncrementalData::SetStep(step);
  }
}

void IncrementalDataServerPersisted::ResetStep() {
  // Both copies go back to 0: the step is the larger of the two, so resetting only the record
  // would leave the device's step in force.
  IncrementalData::ResetStep();
  if (UsesRecord()) m_PlayerData->SetChargeSpeedPercentageLevel(0);
}

float MinMaxValueBasedOnRequirement::GetPercent(float x) const {
  const float range = m_MinMaxRequirement.second - m_MinMaxRequirement.first;
  // An empty range would divide by zero; it acts as a threshold instead, 0 below it and 1 from it
  // upwards.
  if (range == 0.0f) return x >= m_MinMaxRequirement.second ? 1.0f : 0.0f;
  return Clamp01((x - m_MinMaxRequirement.first) / range);
}

float MinMaxValueBasedOnRequirement::GetForce(float x) const {
  return Lerp(m_MinMaxForce.first, m_MinMaxForce.second, m_Curve.Evaluate(GetPercent(x)));
}

}  // namespace foundation
