#pragma once
// What other subsystems use of the piggy race.

#include "engine/event.h"

namespace events {

class IPiggyRaceManager {
 public:
  virtual ~IPiggyRaceManager() = default;
  // After a prize is claimed.
  engine::Event<void()> OnRaceCompleted;
  // After the claim, when the player finished first.
  engine::Event<void()> OnRaceWon;
};

}  // namespace events
