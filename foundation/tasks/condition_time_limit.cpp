/*
 * Runs a repeating window that is moved on only when someone asks. IsFulfilled is the one place
 * that notices the end, raises OnReset and opens the next window; the description only reads the
 * state, and ToSerializable saves the current end so that a restored condition continues the same
 * window.
 */
#include "foundation/tasks/condition_time_limit.h"

#include <chrono>
#include <cmath>

#include "foundation/clock/date_time_provider.h"
#include "foundation/tasks/serializable_conditions.h"
#include "foundation/ui/localized_remaining_time.h"
#include "foundation/localization/i_localization.h"

namespace foundation {

namespace {

// Computes in double because a float can't hold microsecond counts of this size exactly; 1.5 hours
// gives 5,400,000,000.
std::chrono::microseconds HoursToSpan(float hours) {
  return std::chrono::microseconds(
      static_cast<std::int64_t>(std::llround(static_cast<double>(hours) * 3600.0 * 1e6)));
}

}  // namespace

ConditionTimeLimit::ConditionTimeLimit(IDateTimeProvider& dateTimeProvider,
                                       ILocalization* localization, float hours,
                                       LocalDateTime expirationTime)
    : m_DateTimeProvider(dateTimeProvider),
      m_Localization(localization),
      m_Hours(hours),
      m_ExpirationTime(expirationTime) {}

bool ConditionTimeLimit::IsFulfilled() {
  const LocalDateTime now = m_DateTimeProvider.Now();
  if (m_ExpirationTime <= now) {
    OnReset.Invoke();
    // Counts from now, not from the old end: a 2-hour window that ended at 10:00 and is checked at
    // 13:00 runs until 15:00.
    m_ExpirationTime = now + HoursToSpan(m_Hours);
  }
  return true;
}

std::string ConditionTimeLimit::DescriptionParameter() {
  const LocalDateTime now = m_DateTimeProvider.Now();
  std::chrono::microseconds left =
      m_ExpirationTime > now
          ? std::chrono::duration_cast<std::chrono::microseconds>(m_ExpirationTime - now)
          : HoursToSpan(m_Hours);
  if (!m_Localization) return {};
  LocalizedRemainingTime remaining(*m_Localization);
  return remaining.GetLocalizedTimeFor(std::chrono::duration_cast<TimeSpanTicks>(left),
                                       LocalizedRemainingTime::FormatStyle::TwoFromDayToSecond);
}

std::shared_ptr<SerializableCondition> ConditionTimeLimit::ToSerializable() const {
  return std::make_shared<SerializableTimeLimitCondition>(m_Hours, m_ExpirationTime);
}

}  // namespace foundation
