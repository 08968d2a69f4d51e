#pragma once
// The offline rival pool the simulated race draws its rivals from (the game binds the
// online subsystem's rival generator behind it).

#include "game/progress/match.h"

namespace events {

class IPiggyRaceRivalPool {
 public:
  virtual ~IPiggyRaceRivalPool() = default;
  // How many distinct rivals the pool holds.
  virtual int PoolSize() const = 0;
  virtual int GetRandomRivalId() = 0;
  virtual game::UserProfile GetRival(int rivalId) = 0;
};

}  // namespace events
