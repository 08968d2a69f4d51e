#pragma once
// Designer settings of one task (inside mission and achievement assets) and the target amount
// they give for a difficulty factor.

#include <memory>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/condition_types.h"
#include "foundation/tasks/counter_type.h"
#include "foundation/tasks/on_season_won_data.h"
#include "foundation/tasks/task_card_type.h"

namespace foundation {

class IRandomSource;

// Designer target amounts: the engine's min-max value (one constant, two constants, one curve
// or two curves with a multiplier).
inline engine::anim::MinMaxCurve ConstantAmount(float c) {
  engine::anim::MinMaxCurve v;
  v.mode = engine::anim::MinMaxCurve::Mode::Constant;
  v.constantMax = c;
  return v;
}
inline engine::anim::MinMaxCurve TwoConstantsAmount(float a, float b) {
  engine::anim::MinMaxCurve v;
  v.mode = engine::anim::MinMaxCurve::Mode::TwoConstants;
  v.constantMin = a;
  v.constantMax = b;
  return v;
}

class ITaskSetting {
 public:
  virtual ~ITaskSetting() = default;
  virtual foundation::CounterType CounterType() const = 0;
  virtual int CalculateTargetAmount(float difficultyModifier, IRandomSource& random) const = 0;
  virtual TaskCardType TargetCardType() const = 0;
  virtual OnSeasonWonData SeasonData() const = 0;
  virtual const std::vector<std::shared_ptr<ConditionSetting>>& ConditionList() const = 0;
};

class TaskSetting final : public ITaskSetting {
 public:
  foundation::CounterType CounterType() const override { return m_CounterType; }
  // Constant: round(c * d), halves to even, the rounder not applied. Two constants: uniform in
  // [a*d, b*d]. Curves: the curve at t = U[0,1] * d (two curves: interpolated by l = U[0,1] * d,
  // drawn after t), times the multiplier. Then, but for the constant: round (halves to even)
  // when the rounder is not positive, else truncate and round down to a multiple of it.
  int CalculateTargetAmount(float difficultyModifier, IRandomSource& random) const override;
  TaskCardType TargetCardType() const override { return m_TargetCardType; }
  OnSeasonWonData SeasonData() const override { return m_SeasonData; }
  const std::vector<std::shared_ptr<ConditionSetting>>& ConditionList() const override {
    return m_ConditionList;
  }

  foundation::CounterType m_CounterType = foundation::CounterType::KillEnemies;
  engine::anim::MinMaxCurve m_TargetAmount = ConstantAmount(0.0f);
  int m_AmountRounder = 0;
  TaskCardType m_TargetCardType = TaskCardType::None;
  OnSeasonWonData m_SeasonData;
  std::vector<std::shared_ptr<ConditionSetting>> m_ConditionList;
  // Editing aid: the kind that the editor's add-condition action appends.
  ConditionTypes m_EDITION_ConditionType = ConditionTypes::TimeLimit;
};

// Round to the nearest integer, halves to even.
int RoundHalfToEven(double value);

}  // namespace foundation
