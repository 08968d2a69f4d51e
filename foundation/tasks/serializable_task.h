#pragma once
// The stored form of a task, kept inside the owners' records by field name.

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/tasks/counter_type.h"
#include "foundation/tasks/on_season_won_data.h"
#include "foundation/tasks/serializable_conditions.h"
#include "foundation/tasks/task_card_type.h"

namespace foundation {

class ITask;

struct SerializableTask {
  foundation::CounterType CounterType = foundation::CounterType::KillEnemies;
  int CurrentAmount = 0;
  int TargetAmount = 0;
  bool Completed = false;
  int TargetCardId = -1;
  TaskCardType TargetCardType = TaskCardType::None;
  OnSeasonWonData SeasonWonData;
  std::vector<SerializableConditionBase> Conditions;

  // Copies the task's values and its conditions' stored forms (in list order).
  void OverrideValues(const ITask& task);

  // Conditions as one JSON string each.
  nlohmann::ordered_json ToJson() const;
  // Members absent keep their values. A condition entry that does not read back (bad text,
  // unknown "$type") is logged and dropped; a member of the wrong type throws.
  static SerializableTask FromJson(const nlohmann::json& json);
};

}  // namespace foundation
