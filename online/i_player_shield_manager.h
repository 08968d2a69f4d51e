#pragma once
// The base's shields as the task engine sees them.

#include "engine/event.h"

namespace online {

class IPlayerShieldManager {
 public:
  virtual ~IPlayerShieldManager() = default;
  virtual int ShieldsCollected() const = 0;
  // Raised after each collected shield.
  engine::Event<void()> OnShieldCollected;
};

}  // namespace online
