/*
 * Counts a season win for a task by listening to the communicator's event, and registers the maker
 * of such counters with the factory.
 */
#include "season/tasks/season_counter.h"

#include "foundation/tasks/counter_factory.h"
#include "season/i_seasons_events_communicator.h"

namespace season {

CounterWinSeason::CounterWinSeason(ISeasonsEventsCommunicator& seasons,
                                   foundation::OnSeasonWonData seasonData)
    : m_Subscription(foundation::Subscribe(
          seasons.OnSeasonWon, [this, seasonData](const foundation::OnSeasonWonData& won) {
            // Both parts must match: a win in May of one year leaves a task for the next May
            // untouched.
            if (won.Month == seasonData.Month && won.Year == seasonData.Year) IncrementCount(1);
          })) {}

void RegisterSeasonCounter(foundation::CounterFactory& factory, ISeasonsEventsCommunicator* seasons) {
  // The lambda keeps the raw pointer, so a non-null communicator must outlive the factory's use of
  // it.
  factory.Register(foundation::CounterType::WinSeason,
                   [seasons](const foundation::CounterParameters& p) {
                     return foundation::MakeCounter<CounterWinSeason>(
                         seasons, "ISeasonsEventsCommunicator", p.SeasonData);
                   });
}

}  // namespace season
