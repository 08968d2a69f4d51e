#pragma once
// The task counter of won seasons.

#include "foundation/tasks/counter_base.h"
#include "foundation/tasks/on_season_won_data.h"

namespace foundation {
class CounterFactory;
}

namespace season {

class ISeasonsEventsCommunicator;

// One when the task's own season (month and year) is won.
class CounterWinSeason final : public foundation::CounterBase {
 public:
  CounterWinSeason(ISeasonsEventsCommunicator& seasons, foundation::OnSeasonWonData seasonData);

 private:
  foundation::Unsubscriber m_Subscription;
};

// Registers WinSeason. Without the season pass (null) it gives counters that never count
// (logged when one is made).
void RegisterSeasonCounter(foundation::CounterFactory& factory, ISeasonsEventsCommunicator* seasons);

}  // namespace season
