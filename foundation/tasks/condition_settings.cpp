/*
 * Gives each designer setting a short display name and makes empty settings by kind. The setting
 * classes pass their own class name to the base constructor, which shortens it.
 */
#include "foundation/tasks/condition_settings.h"

namespace foundation {

ConditionSetting::ConditionSetting(std::string_view className) {
  std::string name(className);
  // Drops any qualifier up to the last dot.
  if (auto dot = name.rfind('.'); dot != std::string::npos) name = name.substr(dot + 1);
  constexpr std::string_view kWord = "Condition";
  // Each pass shortens the name, so the loop ends: "CompleteTimeLimitConditionSettings" becomes
  // "CompleteTimeLimitSettings".
  for (auto at = name.find(kWord); at != std::string::npos; at = name.find(kWord)) {
    name.erase(at, kWord.size());
  }
  m_Name = std::move(name);
}

std::unique_ptr<ConditionSetting> ConditionConfigFactory::CreateConditionConfig(
    ConditionTypes type) {
  switch (type) {
    case ConditionTypes::SpecificDate:
      return std::make_unique<ConditionSpecificDate>();
    case ConditionTypes::TimeLimit:
      return std::make_unique<CompleteTimeLimitConditionSettings>();
    case ConditionTypes::DontLose:
      return std::make_unique<DontLoseConditionSetting>();
    case ConditionTypes::Card:
      return std::make_unique<ConditionSettingUseCard>();
    // Leaves the switch for the null return, as a number outside the enumeration does; callers
    // must check for null.
    case ConditionTypes::DayStreak:
      break;
  }
  return nullptr;
}

}  // namespace foundation
