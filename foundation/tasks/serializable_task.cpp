/*
 * Carries a task between its running form, a plain record and JSON. On saving, OverrideValues
 * snapshots a live task and ToJson writes the record; on loading, FromJson fills a record from
 * which TaskFactory rebuilds the task. Both JSON directions must use the same member names,
 * because reading looks members up by name and a mismatch would quietly leave the default in
 * place.
 */
#include "foundation/tasks/serializable_task.h"

#include "engine/log/log.h"
#include "foundation/tasks/task_base.h"

namespace foundation {

void SerializableTask::OverrideValues(const ITask& task) {
  CounterType = task.CounterType();
  CurrentAmount = task.CurrentAmount();
  TargetAmount = task.TargetAmount();
  TargetCardId = task.TargetCardId();
  TargetCardType = task.TargetCardType();
  SeasonWonData = task.SeasonWonData();
  Completed = task.IsComplete();
  // A record can be filled more than once; without this the new conditions would be appended to
  // the old ones.
  Conditions.clear();
  for (const auto& condition : task.Conditions()) {
    Conditions.push_back(SerializableConditionBase{condition->ToSerializable()});
  }
}

nlohmann::ordered_json SerializableTask::ToJson() const {
  nlohmann::ordered_json json;
  // Enums are stored by number, so renumbering their enumerators would change the meaning of tasks
  // already saved.
  json["CounterType"] = static_cast<int>(CounterType);
  json["CurrentAmount"] = CurrentAmount;
  json["TargetAmount"] = TargetAmount;
  json["Completed"] = Completed;
  json["TargetCardId"] = TargetCardId;
  json["TargetCardType"] = static_cast<int>(TargetCardType);
  json["SeasonWonData"] = {{"Month", SeasonWonData.Month}, {"Year", SeasonWonData.Year}};
  nlohmann::ordered_json conditions = nlohmann::ordered_json::array();
  for (const auto& condition : Conditions) {
    conditions.push_back(SerializableConditionJsonConverter::ToString(condition));
  }
  json["Conditions"] = std::move(conditions);
  return json;
}

SerializableTask SerializableTask::FromJson(const nlohmann::json& json) {
  SerializableTask task;
  auto readInt = [&json](const char* key, int& out) {
    if (auto it = json.find(key); it != json.end()) out = it->get<int>();
  };
  // The enums are read through ints seeded with the defaults, so an absent member casts back to
  // the same enumerator.
  int counterType = static_cast<int>(task.CounterType);
  int cardType = static_cast<int>(task.TargetCardType);
  readInt("CounterType", counterType);
  readInt("CurrentAmount", task.CurrentAmount);
  readInt("TargetAmount", task.TargetAmount);
  readInt("TargetCardId", task.TargetCardId);
  readInt("TargetCardType", cardType);
  task.CounterType = static_cast<foundation::CounterType>(counterType);
  task.TargetCardType = static_cast<TaskCardType>(cardType);
  if (auto it = json.find("Completed"); it != json.end()) task.Completed = it->get<bool>();
  if (auto it = json.find("SeasonWonData"); it != json.end() && it->is_object()) {
    if (auto m = it->find("Month"); m != it->end()) task.SeasonWonData.Month = m->get<int>();
    if (auto y = it->find("Year"); y != it->end()) task.SeasonWonData.Year = y->get<int>();
  }
  if (auto it = json.find("Conditions"); it != json.end() && it->is_array()) {
    for (const auto& entry : *it) {
      // Checked first because get<std::string>() throws on any other JSON type, which would lose
      // the whole task instead of one entry.
      if (!entry.is_string()) {
        engine::log::Error("Stored task condition is not a string, dropped: {}", entry.dump());
        continue;
      }
      if (auto condition =
              SerializableConditionJsonConverter::FromString(entry.get<std::string>())) {
        task.Conditions.push_back(std::move(*condition));
      }
    }
  }
  return task;
}

}  // namespace foundation
