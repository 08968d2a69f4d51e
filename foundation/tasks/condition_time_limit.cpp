#include "foundation/tasks/conditions.h"

#include <chrono>
#include <cmath>

#include "collection/i_armory_manager.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tasks/serializable_conditions.h"
#include "foundation/ui/localized_remaining_time.h"
#include "level/game_events/i_game_events_dispatcher.h"
#include "foundation/localization/i_localization.h"

namespace foundation {

namespace {

std::chrono::microseconds HoursToSpan(float hours) {
  return std::chrono::microseconds(
      static_cast<std::int64_t>(std::llround(static_cast<double>(hours) * 3600.0 * 1e6)));
}

}  // namespace

ConditionTimeLimit::ConditionTimeLimit(IDateTimeProvider& dateTimeProvider,
                                       foundation::ILocalization* localization, float hours,
                                       LocalDateTime expirationTime)
    : m_DateTimeProvider(dateTimeProvider),
      m_Localization(localization),
      m_Hours(hours),
      m_ExpirationTime(expirationTime) {}

bool ConditionTimeLimit::IsFulfilled() {
  const LocalDateTime now = m_DateTimeProvider.Now();
  if (m_ExpirationTime <= now) {
    OnReset.Invoke();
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

ConditionDontLose::ConditionDontLose(level::IGameEventsDispatcher& dispatcher)
    : m_GameEventsDispatcher(dispatcher) {
  m_Token = m_GameEventsDispatcher.AddOnGamePhaseChanged([this](level::GamePhase phase) {
    if (phase == level::GamePhase::FAILURE) OnReset.Invoke();
  });
}

ConditionDontLose::~ConditionDontLose() {
  m_GameEventsDispatcher.RemoveOnGamePhaseChanged(m_Token);
}

std::shared_ptr<SerializableCondition> ConditionDontLose::ToSerializable() const {
  return std::make_shared<SerializableDontLoseCondition>();
}

ConditionUseCard::ConditionUseCard(collection::IArmoryManager& armory,
                                   foundation::ILocalization* localization,
                                   const collection::ICardData& card)
    : m_ArmoryManager(armory), m_Localization(localization), m_CardData(card) {}

bool ConditionUseCard::IsFulfilled() {
  return m_ArmoryManager.IsCardSelected(m_CardData);
}

std::string ConditionUseCard::DescriptionParameter() {
  return m_Localization ? m_Localization->GetTranslation(m_CardData.CardNameKey()) : std::string();
}

std::shared_ptr<SerializableCondition> ConditionUseCard::ToSerializable() const {
  return std::make_shared<SerializableConditionUseCard>(m_CardData.Id());
}

}  // namespace foundation
