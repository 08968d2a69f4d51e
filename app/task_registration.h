#pragma once
// Every counter and condition kind of the game, registered with the foundation's task factories
// over the services of this run. A service whose feature is not part of the run is null: its
// counters never count and its conditions are refused (logged), as each owner documents.

#include "engine/di/container.h"

namespace collection {
class IArmoryManager;
}
namespace events {
class IPiggyRaceManager;
}
namespace foundation {
class ConditionFactory;
class CounterFactory;
class ILocalization;
class IRandomSource;
}  // namespace foundation
namespace home {
class IDioramaProgress;
class IDioramaResourceCollection;
}  // namespace home
namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class IGameplayRewardsManager;
class ILevelGenerator;
}  // namespace level
namespace online {
class IPlayerShieldManager;
}
namespace season {
class ISeasonsEventsCommunicator;
}

namespace app {

// The services whose events tasks count or follow.
struct TaskEventSources {
  level::IGameplayRewardsManager* gameplayRewards = nullptr;
  const level::ILevelGenerator* levelGenerator = nullptr;
  collection::IArmoryManager* armory = nullptr;
  home::IDioramaResourceCollection* resourceCollection = nullptr;
  online::IPlayerShieldManager* shields = nullptr;
  home::IDioramaProgress* dioramaProgress = nullptr;
  game::IGameEventsDispatcher* gameEvents = nullptr;
  events::IPiggyRaceManager* piggyRace = nullptr;
  season::ISeasonsEventsCommunicator* seasons = nullptr;
};

// Every source, from the game scene's container (each is required: a counter without its
// source would never count).
TaskEventSources ResolveTaskEventSources(engine::di::Container& container);

void RegisterTaskCounters(foundation::CounterFactory& factory, const TaskEventSources& sources);
void RegisterTaskConditions(foundation::ConditionFactory& factory, const TaskEventSources& sources,
                            foundation::IRandomSource& random,
                            foundation::ILocalization* localization);

}  // namespace app
