#pragma once
// What other subsystems use of the season pass.

#include "engine/event.h"
#include "foundation/tasks/on_season_won_data.h"

namespace season {

class ISeasonsEventsCommunicator {
 public:
  virtual ~ISeasonsEventsCommunicator() = default;
  // The last tier of that month's season was reached.
  engine::Event<void(const foundation::OnSeasonWonData&)> OnSeasonWon;
};

}  // namespace season
