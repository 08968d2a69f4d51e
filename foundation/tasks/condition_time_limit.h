#pragma once
// The time-limit condition: a repeating time window. (The conditions that follow other parts'
// events live with those parts.)

#include <string>

#include "foundation/clock/date_time.h"
#include "foundation/tasks/i_condition_base.h"

namespace foundation {

class IDateTimeProvider;
class ILocalization;

// Never blocks counting: when its window has run out at a check, it resets the task and opens
// the next window of m_Hours from now.
class ConditionTimeLimit final : public IConditionBase {
 public:
  ConditionTimeLimit(IDateTimeProvider& dateTimeProvider, ILocalization* localization,
                     float hours, LocalDateTime expirationTime);

  bool IsFulfilled() override;
  // The time left as localised text (the whole window once it has run out).
  std::string DescriptionParameter() override;
  std::shared_ptr<SerializableCondition> ToSerializable() const override;

  LocalDateTime ExpirationTime() const { return m_ExpirationTime; }
  float Hours() const { return m_Hours; }

 private:
  IDateTimeProvider& m_DateTimeProvider;
  ILocalization* m_Localization;
  float m_Hours;
  LocalDateTime m_ExpirationTime;
};

}  // namespace foundation
