#pragma once
// The three run-time conditions: a repeating time window, not losing a level, using a card.

#include <string>

#include "foundation/clock/date_time.h"
#include "foundation/tasks/i_condition_base.h"

namespace collection {
class IArmoryManager;
class ICardData;
}  // namespace collection
namespace level {
class IGameEventsDispatcher;
}
namespace foundation {
class ILocalization;
}

namespace foundation {

class IDateTimeProvider;

// Never blocks counting: when its window has run out at a check, it resets the task and opens
// the next window of m_Hours from now.
class ConditionTimeLimit final : public IConditionBase {
 public:
  ConditionTimeLimit(IDateTimeProvider& dateTimeProvider, foundation::ILocalization* localization,
                     float hours, LocalDateTime expirationTime);

  bool IsFulfilled() override;
  // The time left as localised text (the whole window once it has run out).
  std::string DescriptionParameter() override;
  std::shared_ptr<SerializableCondition> ToSerializable() const override;

  LocalDateTime ExpirationTime() const { return m_ExpirationTime; }
  float Hours() const { return m_Hours; }

 private:
  IDateTimeProvider& m_DateTimeProvider;
  foundation::ILocalization* m_Localization;
  float m_Hours;
  LocalDateTime m_ExpirationTime;
};

// Resets the task whenever the phase becomes FAILURE.
class ConditionDontLose final : public IConditionBase {
 public:
  explicit ConditionDontLose(level::IGameEventsDispatcher& dispatcher);
  ~ConditionDontLose() override;
  ConditionDontLose(const ConditionDontLose&) = delete;
  ConditionDontLose& operator=(const ConditionDontLose&) = delete;

  bool IsFulfilled() override { return true; }
  std::string DescriptionParameter() override { return {}; }
  std::shared_ptr<SerializableCondition> ToSerializable() const override;

 private:
  level::IGameEventsDispatcher& m_GameEventsDispatcher;
  engine::EventToken m_Token = 0;
};

// Counts only while its card is the front card of its deck.
class ConditionUseCard final : public IConditionBase {
 public:
  ConditionUseCard(collection::IArmoryManager& armory, foundation::ILocalization* localization,
                   const collection::ICardData& card);

  bool IsFulfilled() override;
  std::string DescriptionParameter() override;
  std::shared_ptr<SerializableCondition> ToSerializable() const override;
  const collection::ICardData& CardData() const { return m_CardData; }

 private:
  collection::IArmoryManager& m_ArmoryManager;
  foundation::ILocalization* m_Localization;
  const collection::ICardData& m_CardData;
};

}  // namespace foundation
