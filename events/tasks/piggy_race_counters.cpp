/*
 * Counts completed and won races for tasks. Each counter subscribes to one manager event in its
 * constructor and adds one whenever it fires; the factory makes the counters on demand.
 */
#include "events/tasks/piggy_race_counters.h"

#include "events/i_piggy_race_manager.h"
#include "foundation/tasks/counter_factory.h"

namespace events {

// The handler captures this, so the counter must stay in place while subscribed.
CounterCompletePiggyRace::CounterCompletePiggyRace(IPiggyRaceManager& piggyRace)
    : m_Subscription(
          foundation::Subscribe(piggyRace.OnRaceCompleted, [this] { IncrementCount(1); })) {}

CounterWinPiggyRace::CounterWinPiggyRace(IPiggyRaceManager& piggyRace)
    : m_Subscription(foundation::Subscribe(piggyRace.OnRaceWon, [this] { IncrementCount(1); })) {}

void RegisterPiggyRaceCounters(foundation::CounterFactory& factory, IPiggyRaceManager* piggyRace) {
  using foundation::CounterParameters;
  using foundation::CounterType;
  // Holds the raw pointer until a counter is made, so a non-null manager must still exist then.
  factory.Register(CounterType::CompletePiggyRace, [piggyRace](const CounterParameters&) {
    return foundation::MakeCounter<CounterCompletePiggyRace>(piggyRace, "IPiggyRaceManager");
  });
  factory.Register(CounterType::WinPiggyRace, [piggyRace](const CounterParameters&) {
    return foundation::MakeCounter<CounterWinPiggyRace>(piggyRace, "IPiggyRaceManager");
  });
}

}  // namespace events
