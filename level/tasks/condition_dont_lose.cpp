/*
 * Listens for phase changes and raises OnReset on FAILURE. The condition itself reads as fulfilled
 * at all times, so a loss acts only through that event.
 */
#include "level/tasks/condition_dont_lose.h"

#include "engine/log/log.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/condition_settings.h"
#include "foundation/tasks/serializable_conditions.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace level {

ConditionDontLose::ConditionDontLose(game::IGameEventsDispatcher& dispatcher)
    : m_Subscription(foundation::Subscribe(dispatcher.OnGamePhaseChanged, [this](game::GamePhase phase) {
        if (phase == game::GamePhase::FAILURE) OnReset.Invoke();
      })) {}

// The stored form carries no values, since the condition has no progress of its own to save.
std::shared_ptr<foundation::SerializableCondition> ConditionDontLose::ToSerializable() const {
  return std::make_shared<foundation::SerializableDontLoseCondition>();
}

void RegisterDontLoseCondition(foundation::ConditionFactory& factory,
                               game::IGameEventsDispatcher* dispatcher) {
  // The dispatcher is checked when a condition is made, not at registration, so registering with
  // null succeeds and the error appears on first use. The captured pointer must stay valid as long
  // as the factory can create conditions.
  auto create = [dispatcher]() -> std::shared_ptr<foundation::IConditionBase> {
    if (!dispatcher) {
      engine::log::Error("A don't-lose condition needs the game events dispatcher");
      return nullptr;
    }
    return std::make_shared<ConditionDontLose>(*dispatcher);
  };
  factory.RegisterSetting<foundation::DontLoseConditionSetting>(
      [create](const foundation::DontLoseConditionSetting&) { return create(); });
  factory.RegisterStored<foundation::SerializableDontLoseCondition>(
      [create](const foundation::SerializableDontLoseCondition&) { return create(); });
}

}  // namespace level
