/*
 * Numbers the condition kinds from which ConditionConfigFactory creates new, empty settings.
 */
#pragma once

namespace foundation {

enum class ConditionTypes : int {
  SpecificDate = 0,
  TimeLimit = 1,
  DontLose = 2,
  DayStreak = 3,
  Card = 4
};

}  // namespace foundation
