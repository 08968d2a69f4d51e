#pragma once
// Stored forms of task conditions. Inside a stored task each condition is one JSON string: the
// condition's JSON with its type name embedded as a leading "$type" member ("<full class name>,
// <module>"), then its fields and "Type". Reading picks the class only from the closed set of
// known condition types; any other "$type" is refused (logged) and the condition dropped.

#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "foundation/clock/date_time.h"
#include "foundation/tasks/condition_types.h"

namespace foundation {

class SerializableCondition {
 public:
  virtual ~SerializableCondition() = default;
  virtual ConditionTypes Type() const = 0;
  // The embedded type name, "<full class name>, <module>".
  virtual std::string TypeName() const = 0;
  // Fields by name (without "$type" and "Type").
  virtual void WriteFields(nlohmann::ordered_json& json) const = 0;
  // Throws on a field of the wrong type.
  virtual void ReadFields(const nlohmann::json& json) = 0;
};

// The smallest date-time: a time-limit condition made with it opens its first window at its
// first check.
LocalDateTime MinDateTime();

class SerializableTimeLimitCondition final : public SerializableCondition {
 public:
  static constexpr const char* kTypeName =
      "SerializableConditions.SerializableTimeLimitCondition, SerializableConditions";
  SerializableTimeLimitCondition() = default;
  SerializableTimeLimitCondition(float hours, LocalDateTime expirationTime)
      : ExpirationTime(expirationTime), Hours(hours) {}

  ConditionTypes Type() const override { return ConditionTypes::TimeLimit; }
  std::string TypeName() const override { return kTypeName; }
  void WriteFields(nlohmann::ordered_json& json) const override;
  void ReadFields(const nlohmann::json& json) override;

  LocalDateTime ExpirationTime = MinDateTime();
  float Hours = 0.0f;
};

class SerializableConditionUseCard final : public SerializableCondition {
 public:
  static constexpr const char* kTypeName =
      "SerializableConditions.SerializableConditionUseCard, SerializableConditions";
  SerializableConditionUseCard() = default;
  explicit SerializableConditionUseCard(int cardId) : CardId(cardId) {}

  ConditionTypes Type() const override { return ConditionTypes::Card; }
  std::string TypeName() const override { return kTypeName; }
  void WriteFields(nlohmann::ordered_json& json) const override;
  void ReadFields(const nlohmann::json& json) override;

  int CardId = -1;
};

class SerializableDontLoseCondition final : public SerializableCondition {
 public:
  // The game's own module name; stored tasks carry it, so it must not change.
  static constexpr const char* kTypeName =
      "_Game.Common.Tasks.SerializableDontLoseCondition, Velmora.Game";

  ConditionTypes Type() const override { return ConditionTypes::DontLose; }
  std::string TypeName() const override { return kTypeName; }
  void WriteFields(nlohmann::ordered_json&) const override {}
  void ReadFields(const nlohmann::json&) override {}
};

// One entry of a stored task's condition list; stored as a single JSON string.
struct SerializableConditionBase {
  std::shared_ptr<SerializableCondition> Condition;
};

struct SerializableConditionJsonConverter {
  // The stored text of the wrapped condition ("null" for none).
  static std::string ToString(const SerializableConditionBase& condition);
  // None (logged) when the text does not parse, names an unknown "$type" or has a bad field.
  static std::optional<SerializableConditionBase> FromString(const std::string& text);
};

}  // namespace foundation
