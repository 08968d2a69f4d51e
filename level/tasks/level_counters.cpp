/*
 * Turns two game events into task progress: committed kills add their amount, and a SUCCESS phase
 * adds one. Each counter subscribes in its constructor, and the factory makes counters on request
 * from the sources given at registration.
 */
#include "level/tasks/level_counters.h"

#include "foundation/tasks/counter_factory.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/i_gameplay_rewards_manager.h"
#include "level/i_level_generator.h"

namespace level {

namespace {

bool IsBonus(const ILevelGenerator* level) {
  return level && level->IsBonusLevel();
}

}  // namespace

CounterKillEnemies::CounterKillEnemies(IGameplayRewardsManager& rewards,
                                       const ILevelGenerator* level)
    : m_Subscription(foundation::Subscribe(rewards.OnDeadEnemiesCommitted, [this, level](int amount) {
        // The level is asked when the event arrives, not when the counter is made, so one counter
        // can live through bonus and normal levels in turn.
        if (!IsBonus(level)) IncrementCount(amount);
      })) {}

CounterWinRounds::CounterWinRounds(game::IGameEventsDispatcher& dispatcher, const ILevelGenerator* level)
    : m_Subscription(
          foundation::Subscribe(dispatcher.OnGamePhaseChanged, [this, level](game::GamePhase phase) {
            if (phase == game::GamePhase::SUCCESS && !IsBonus(level)) IncrementCount(1);
          })) {}

void RegisterLevelCounters(foundation::CounterFactory& factory, IGameplayRewardsManager* rewards,
                           const ILevelGenerator* level, game::IGameEventsDispatcher* gameEvents) {
  using foundation::CounterType;
  // The lambdas keep raw pointers, so the sources and the level must outlive the factory's use of
  // them and the counters made.
  factory.Register(CounterType::KillEnemies, [rewards, level](const foundation::CounterParameters&) {
    return foundation::MakeCounter<CounterKillEnemies>(rewards, "IGameplayRewardsManager", level);
  });
  factory.Register(CounterType::WinRounds, [gameEvents, level](const foundation::CounterParameters&) {
    return foundation::MakeCounter<CounterWinRounds>(gameEvents, "IGameEventsDispatcher", level);
  });
}

}  // namespace level
