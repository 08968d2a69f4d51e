/*
 * Keeps one creator table for designer settings and one for stored conditions, and picks the
 * creator by the object's run-time class. Both tables make the same ConditionTimeLimit and differ
 * only in the expiry they start it with. Creators must be registered before the first condition of
 * their class is asked for, since an unlisted class throws.
 */
#include "foundation/tasks/condition_factory.h"

#include <stdexcept>
#include <typeinfo>

#include "engine/di/container.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/condition_time_limit.h"
#include "foundation/tasks/serializable_conditions.h"

namespace foundation {

ConditionFactory::ConditionFactory(IDateTimeProvider& dateTimeProvider,
                                   ILocalization* localization) {
  // The creators hold this pointer for the factory's lifetime and pass the clock on to each time
  // limit, so the clock must outlive both.
  IDateTimeProvider* clock = &dateTimeProvider;
  RegisterSetting<CompleteTimeLimitConditionSettings>(
      [clock, localization](const CompleteTimeLimitConditionSettings& timeLimit) {
        // A new limit starts already expired, so its first IsFulfilled check resets the task and
        // opens the first window.
        return std::make_shared<ConditionTimeLimit>(*clock, localization, timeLimit.Hours(),
                                                    MinDateTime());
      });
  RegisterStored<SerializableTimeLimitCondition>(
      [clock, localization](const SerializableTimeLimitCondition& timeLimit) {
        // A restored limit keeps its saved end, so loading doesn't restart the window.
        return std::make_shared<ConditionTimeLimit>(*clock, localization, timeLimit.Hours,
                                                    timeLimit.ExpirationTime);
      });
  RegisterSetting<ConditionSpecificDate>(
      [](const ConditionSpecificDate&) -> std::shared_ptr<IConditionBase> {
        throw std::logic_error("ConditionSpecificDate is not implemented");
      });
}

std::shared_ptr<IConditionBase> ConditionFactory::CreateCondition(const ConditionSetting& setting) {
  // typeid through the reference gives the most derived class, and the match is exact: a subclass
  // of a registered setting isn't found. The static_cast in the registered wrapper relies on this.
  auto it = m_FromSetting.find(std::type_index(typeid(setting)));
  if (it == m_FromSetting.end()) {
    throw std::out_of_range("GetType: " + engine::di::DemangledName(typeid(setting)));
  }
  return it->second(setting);
}

std::shared_ptr<IConditionBase> ConditionFactory::CreateCondition(
    const SerializableCondition& stored) {
  auto it = m_FromStored.find(std::type_index(typeid(stored)));
  if (it == m_FromStored.end()) {
    throw std::out_of_range("serializableCondition: " +
                            engine::di::DemangledName(typeid(stored)));
  }
  return it->second(stored);
}

}  // namespace foundation
