#pragma once
// The base's shields as the task engine and the shields reward see them.

#include "engine/event.h"

namespace online {

class IPlayerShieldManager {
 public:
  virtual ~IPlayerShieldManager() = default;
  virtual int ShieldsCollected() const = 0;
  // Adds one shield (the count stops at the service's maximum). Does nothing until the shield
  // service is built.
  virtual void CollectShield() {}
  // Raised after each collected shield.
  engine::Event<void()> OnShieldCollected;
};

}  // namespace online
