#pragma once
// A number the player raises step by step by paying coins; value and price both grow with the
// step. The current step lives in the preference store under the value's key. The configuration
// fields are public, as an authored asset's are.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/event.h"

namespace engine::prefs {
class IPlayerPrefs;
}

namespace foundation {

class IncrementalData;
class PlayerData;

// The process-wide "a value was incremented" signal, one instance owned by the composition root.
struct IncrementalEvents {
  engine::Event<void(IncrementalData&)> onIncremented;
};

class IncrementalData {
 public:
  explicit IncrementalData(engine::prefs::IPlayerPrefs& prefs, IncrementalEvents* events = nullptr)
      : m_Prefs(prefs), m_Events(events) {}
  virtual ~IncrementalData() = default;

  std::string m_Key = "MyIncrementalValue";
  float m_BaseValue = 1.0f;
  float m_ValueIncrementationPerStep = 1.0f;
  int m_MaxStep = -1;  // -1: computed
  int m_BasePrice = 100;
  float m_PriceMultiplier = 1.07f;

  engine::Event<void(IncrementalData&)> onInstanceIncremented;

  // The designer asset's fields (m_Key, m_BaseValue, m_ValueIncrementationPerStep, m_MaxStep,
  // m_BasePrice, m_PriceMultiplier); a missing one keeps its value, a wrong one is logged and
  // keeps it.
  void LoadFields(const nlohmann::json& data, std::string_view asset);

  virtual int GetPrice() { return GetPriceAtStep(GetCurrentStep()); }
  virtual int GetPriceAtStep(int step);
  virtual float GetCurrentValue() { return GetValueAtStep(GetCurrentStep()); }
  virtual float GetValueAtStep(int step);
  virtual int GetCurrentStep();
  virtual void SetStep(int step);
  virtual void ResetStep();
  virtual int GetMaxStep();

  bool IsMaxStep() { return GetCurrentStep() >= GetMaxStep(); }
  bool IsNextStepBuyable(int currency) {
    return GetCurrentStep() < GetMaxStep() && currency >= GetPrice();
  }
  // The price when the next step is buyable, else 0 with a warning.
  int GetCost(int currency);
  // Raises the step by one and signals it; the caller spends the coins.
  void IncrementStep();

 protected:
  // floor(multiplier^step * base price) before it is made an int.
  virtual double RawPriceAtStep(int step);
  // The bound that keeps prices below 2^31.
  int PriceBoundStep() const;
  static int ToIntCapped(double value);

  engine::prefs::IPlayerPrefs& m_Prefs;
  IncrementalEvents* m_Events;
};

// Prices from a decreasing multiplier, the first ones optionally fixed.
class DMIncrementalData : public IncrementalData {
 public:
  using IncrementalData::IncrementalData;
  float m_MinPriceMultiplier = 1.08f;
  float m_PriceMultiplierDecrease = 0.01f;
  std::vector<int> m_FixedPrices;

  int GetPriceAtStep(int step) override;

 protected:
  double RawPriceAtStep(int step) override;
};

// Values that follow a curve up to an end step, then grow linearly.
class EvolutiveIncrementalData : public IncrementalData {
 public:
  using IncrementalData::IncrementalData;
  float m_EvolutionEndValue = 0.0f;
  int m_EvolutionEndStep = 0;
  engine::anim::AnimationCurve m_IncrementValueEvolutionCurve =
      engine::anim::AnimationCurve::Linear(0, 0, 1, 1);

  float GetValueAtStep(int step) override;
  int GetMaxStep() override;
  void CopyValueProjection() {}
};

// The charge-speed value keeps its step in the player record as well, and the larger of the
// two counts, so a step bought earlier survives a reinstall once the record has loaded.
class IncrementalDataServerPersisted : public IncrementalData {
 public:
  static constexpr const char* ArmoryChargeSpeedPercentageKey = "ArmoryChargeSpeedPercentage";
  using IncrementalData::IncrementalData;

  void SetDependencies(PlayerData& playerData) { m_PlayerData = &playerData; }

  int GetCurrentStep() override;
  void SetStep(int step) override;
  void ResetStep() override;

 private:
  bool UsesRecord() const;
  PlayerData* m_PlayerData = nullptr;
};

// A force that follows a curve over a requirement range.
struct MinMaxValueBasedOnRequirement {
  std::pair<float, float> m_MinMaxForce{0.0f, 1.0f};
  std::pair<float, float> m_MinMaxRequirement{0.0f, 1.0f};
  engine::anim::AnimationCurve m_Curve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);

  float GetPercent(float x) const;
  float GetForce(float x) const;
  float GetMaxForce() const { return m_MinMaxForce.second; }
  float GetMaxRequirement() const { return m_MinMaxRequirement.second; }
};

}  // namespace foundation
