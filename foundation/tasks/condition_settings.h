#pragma once
// Designer settings of task conditions: the editable entries of a task setting's condition list.

#include <memory>
#include <string>
#include <string_view>

#include "foundation/tasks/condition_types.h"
#include "foundation/tasks/task_card_type.h"

namespace foundation {

class ConditionSetting {
 public:
  virtual ~ConditionSetting() = default;
  // The class name with every "Condition" removed (hidden from the editor).
  std::string m_Name;

 protected:
  explicit ConditionSetting(std::string_view className);
};

class CompleteTimeLimitConditionSettings final : public ConditionSetting {
 public:
  CompleteTimeLimitConditionSettings() : ConditionSetting("CompleteTimeLimitConditionSettings") {}
  explicit CompleteTimeLimitConditionSettings(float hours) : CompleteTimeLimitConditionSettings() {
    m_Hours = hours;
  }
  float Hours() const { return m_Hours; }
  float m_Hours = 0.0f;
};

class DontLoseConditionSetting final : public ConditionSetting {
 public:
  DontLoseConditionSetting() : ConditionSetting("DontLoseConditionSetting") {}
};

class ConditionSettingUseCard final : public ConditionSetting {
 public:
  ConditionSettingUseCard() : ConditionSetting("ConditionSettingUseCard") {}
  explicit ConditionSettingUseCard(TaskCardType cardType) : ConditionSettingUseCard() {
    m_CardType = cardType;
  }
  TaskCardType CardType() const { return m_CardType; }
  TaskCardType m_CardType = TaskCardType::None;
};

// Authored but without a run-time condition.
class ConditionSpecificDate final : public ConditionSetting {
 public:
  ConditionSpecificDate() : ConditionSetting("ConditionSpecificDate") {}
  std::string m_Date = "dd/mm/yyyy";
};

// The editor's add-condition action: a new, empty setting of that kind; none for DayStreak and
// unknown values.
struct ConditionConfigFactory {
  static std::unique_ptr<ConditionSetting> CreateConditionConfig(ConditionTypes type);
};

}  // namespace foundation
