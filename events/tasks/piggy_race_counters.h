#pragma once
// Task counters of the piggy race: races completed and races won.

#include "foundation/tasks/counter_base.h"

namespace foundation {
class CounterFactory;
}

namespace events {

class IPiggyRaceManager;

class CounterCompletePiggyRace final : public foundation::CounterBase {
 public:
  explicit CounterCompletePiggyRace(IPiggyRaceManager& piggyRace);

 private:
  foundation::Unsubscriber m_Subscription;
};

class CounterWinPiggyRace final : public foundation::CounterBase {
 public:
  explicit CounterWinPiggyRace(IPiggyRaceManager& piggyRace);

 private:
  foundation::Unsubscriber m_Subscription;
};

// Registers CompletePiggyRace and WinPiggyRace. Without the race (null) they give counters that
// never count (logged when one is made).
void RegisterPiggyRaceCounters(foundation::CounterFactory& factory, IPiggyRaceManager* piggyRace);

}  // namespace events
