#pragma once
// The don't-lose task condition: losing a level resets the task.

#include <memory>
#include <string>

#include "foundation/tasks/event_subscription.h"
#include "foundation/tasks/i_condition_base.h"

namespace foundation {
class ConditionFactory;
}

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
// Resets the task whenever the phase becomes FAILURE.
class ConditionDontLose final : public foundation::IConditionBase {
 public:
  explicit ConditionDontLose(game::IGameEventsDispatcher& dispatcher);

  bool IsFulfilled() override { return true; }
  std::string DescriptionParameter() override { return {}; }
  std::shared_ptr<foundation::SerializableCondition> ToSerializable() const override;

 private:
  foundation::Unsubscriber m_Subscription;
};

// Registers the don't-lose setting and stored condition. Without the bus (null) they give no
// condition, with a logged error.
void RegisterDontLoseCondition(foundation::ConditionFactory& factory,
                               game::IGameEventsDispatcher* dispatcher);

}  // namespace level
