/*
 * Connects the services of the game scene to the task system. ResolveTaskEventSources collects
 * their addresses from the container, and the two register functions hand each feature the ones
 * its counters or conditions listen to. The source struct only borrows the services, and the
 * factories must be filled before tasks are created from them.
 */
#include "app/task_registration.h"

#include "collection/i_armory_manager.h"
#include "collection/tasks/card_counters.h"
#include "collection/tasks/condition_use_card.h"
#include "events/i_piggy_race_manager.h"
#include "events/tasks/piggy_race_counters.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "home/i_diorama_progress.h"
#include "home/tasks/diorama_counters.h"
#include "level/i_gameplay_rewards_manager.h"
#include "level/i_level_generator.h"
#include "level/tasks/condition_dont_lose.h"
#include "level/tasks/level_counters.h"
#include "online/i_player_shield_manager.h"
#include "online/tasks/shield_counter.h"
#include "season/i_seasons_events_communicator.h"
#include "season/tasks/season_counter.h"

namespace app {

// Resolve yields references, so the pointers set here are not null. A source added to the struct
// needs its own line here, or it keeps its null default.
TaskEventSources ResolveTaskEventSources(engine::di::Container& c) {
  TaskEventSources sources;
  sources.gameplayRewards = &c.Resolve<level::IGameplayRewardsManager>();
  sources.levelGenerator = &c.Resolve<level::ILevelGenerator>();
  sources.armory = &c.Resolve<collection::IArmoryManager>();
  sources.resourceCollection = &c.Resolve<home::IDioramaResourceCollection>();
  sources.shields = &c.Resolve<online::IPlayerShieldManager>();
  sources.dioramaProgress = &c.Resolve<home::IDioramaProgress>();
  sources.gameEvents = &c.Resolve<game::IGameEventsDispatcher>();
  sources.piggyRace = &c.Resolve<events::IPiggyRaceManager>();
  sources.seasons = &c.Resolve<season::ISeasonsEventsCommunicator>();
  return sources;
}

// Each feature registers its own kinds, so a new counter kind belongs in its feature's function.
// The armory and the game events also feed the conditions below.
void RegisterTaskCounters(foundation::CounterFactory& factory, const TaskEventSources& s) {
  level::RegisterLevelCounters(factory, s.gameplayRewards, s.levelGenerator, s.gameEvents);
  home::RegisterDioramaCounters(factory, s.resourceCollection, s.dioramaProgress);
  online::RegisterShieldCounter(factory, s.shields);
  collection::RegisterCardCounters(factory, s.armory);
  events::RegisterPiggyRaceCounters(factory, s.piggyRace);
  season::RegisterSeasonCounter(factory, s.seasons);
}

// The use-card condition additionally takes a random source by reference and a localization by
// pointer.
void RegisterTaskConditions(foundation::ConditionFactory& factory, const TaskEventSources& s,
                            foundation::IRandomSource& random,
                            foundation::ILocalization* localization) {
  level::RegisterDontLoseCondition(factory, s.gameEvents);
  collection::RegisterUseCardCondition(factory, s.armory, random, localization);
}

}  // namespace app
