#pragma once
// Task counters of level events: enemies killed, rounds won. Bonus levels count for neither.

#include "foundation/tasks/counter_base.h"

namespace foundation {
class CounterFactory;
}

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class IGameplayRewardsManager;
class ILevelGenerator;

// Adds the kill count committed with the level's rewards.
class CounterKillEnemies final : public foundation::CounterBase {
 public:
  CounterKillEnemies(IGameplayRewardsManager& rewards, const ILevelGenerator* level);

 private:
  foundation::Unsubscriber m_Subscription;
};

// One for each SUCCESS phase.
class CounterWinRounds final : public foundation::CounterBase {
 public:
  CounterWinRounds(game::IGameEventsDispatcher& dispatcher, const ILevelGenerator* level);

 private:
  foundation::Unsubscriber m_Subscription;
};

// Registers KillEnemies and WinRounds. A null source gives counters that never count (logged
// when one is made); without a level generator no level reads as a bonus level.
void RegisterLevelCounters(foundation::CounterFactory& factory, IGameplayRewardsManager* rewards,
                           const ILevelGenerator* level, game::IGameEventsDispatcher* gameEvents);

}  // namespace level
