/*
 * Turns task conditions into JSON text and back. Writing puts the class name in "$type" and lets
 * the condition add its own fields; reading looks that name up in a closed table, creates an empty
 * condition and has it read its fields from the same object. Text that can't be restored is logged
 * and dropped, so FromString reports bad content by an empty result.
 */
#include "foundation/tasks/serializable_conditions.h"

#include <functional>
#include <map>
#include <string_view>

#include "engine/json/json.h"
#include "engine/log/log.h"

namespace foundation {

namespace {

using Factory = std::function<std::shared_ptr<SerializableCondition>()>;

// The closed set of condition classes a stored "$type" may name.
const std::map<std::string, Factory, std::less<>>& KnownConditions() {
  // Built on the first call and shared afterwards. A new stored class must be listed here, or its
  // saved conditions are dropped on load.
  static const std::map<std::string, Factory, std::less<>> known = {
      {SerializableTimeLimitCondition::kTypeName,
       [] { return std::make_shared<SerializableTimeLimitCondition>(); }},
      {SerializableConditionUseCard::kTypeName,
       [] { return std::make_shared<SerializableConditionUseCard>(); }},
      {SerializableDontLoseCondition::kTypeName,
       [] { return std::make_shared<SerializableDontLoseCondition>(); }},
  };
  return known;
}

}  // namespace

// Midnight on 1 January of year 1, which lies before any present-day time, so a time limit holding
// it counts as run out.
LocalDateTime MinDateTime() {
  return LocalDateTime{std::chrono::local_days{std::chrono::year{1} / 1 / 1}};
}

void SerializableTimeLimitCondition::WriteFields(nlohmann::ordered_json& json) const {
  json["ExpirationTime"] = ToRoundTripString(ExpirationTime);
  json["Hours"] = engine::json::FloatNumber(Hours);
}

// A missing field keeps the value the object already has. Bad values throw, and FromString catches
// that; a non-string ExpirationTime throws from get itself.
void SerializableTimeLimitCondition::ReadFields(const nlohmann::json& json) {
  if (auto it = json.find("ExpirationTime"); it != json.end()) {
    auto parsed = ParseDateTime(it->get<std::string>());
    if (!parsed) throw std::invalid_argument("ExpirationTime is not a date-time: " + it->dump());
    ExpirationTime = *parsed;
  }
  if (auto it = json.find("Hours"); it != json.end()) {
    if (!it->is_number()) throw std::invalid_argument("Hours is not a number: " + it->dump());
    Hours = it->get<float>();
  }
}

void SerializableConditionUseCard::WriteFields(nlohmann::ordered_json& json) const {
  json["CardId"] = CardId;
}

void SerializableConditionUseCard::ReadFields(const nlohmann::json& json) {
  if (auto it = json.find("CardId"); it != json.end()) {
    // The check is needed because get<int> would quietly cut 3.5 down to 3.
    if (!it->is_number_integer()) throw std::invalid_argument("CardId is not an integer");
    CardId = it->get<int>();
  }
}

std::string SerializableConditionJsonConverter::ToString(
    const SerializableConditionBase& condition) {
  if (!condition.Condition) return "null";
  nlohmann::ordered_json json;
  // ordered_json keeps insertion order, so "$type" comes first in the text.
  json["$type"] = condition.Condition->TypeName();
  condition.Condition->WriteFields(json);
  // Written but not read back: FromString chooses the class by "$type" alone.
  json["Type"] = static_cast<int>(condition.Condition->Type());
  return json.dump();
}

std::optional<SerializableConditionBase> SerializableConditionJsonConverter::FromString(
    const std::string& text) {
  std::string error;
  auto json = engine::json::TryParse(text, &error);
  if (!json || !json->is_object()) {
    // The parser's message is empty when the text is valid JSON but not an object, such as "null";
    // the text itself is logged then.
    engine::log::Error("Stored task condition does not parse, dropped: {}",
                       error.empty() ? text : error);
    return std::nullopt;
  }
  auto typeIt = json->find("$type");
  if (typeIt == json->end() || !typeIt->is_string()) {
    engine::log::Error("Stored task condition has no \"$type\", dropped: {}", text);
    return std::nullopt;
  }
  const auto& typeName = typeIt->get_ref<const std::string&>();
  const auto& known = KnownConditions();
  auto factory = known.find(typeName);
  if (factory == known.end()) {
    engine::log::Error("Stored task condition of unknown type \"{}\", dropped", typeName);
    return std::nullopt;
  }
  std::shared_ptr<SerializableCondition> condition = factory->second();
  // A throw may leave the condition half filled, so the whole object is discarded rather than
  // returned with some defaults.
  try {
    condition->ReadFields(*json);
  } catch (const std::exception& e) {
    engine::log::Error("Stored task condition \"{}\" has a bad field, dropped: {}", typeName,
                       e.what());
    return std::nullopt;
  }
  return SerializableConditionBase{std::move(condition)};
}

}  // namespace foundation
