#pragma once
// What the player transporter turns of the cannon it carries. The carrier's cannon spawner
// gives its current visual; the visual turns its body aside while the pivot counter-turns, so
// the barrel keeps aiming down the lane during a transit.

#include "engine/math/vector.h"

namespace level {

class ICannonVisual {
 public:
  virtual ~ICannonVisual() = default;
  // Back to the visual's rest pose.
  virtual void Reset() = 0;
  // Turns the body to `euler` (degrees) over `duration` seconds, the pivot by the opposite.
  virtual void RotateWithoutCannon(engine::Vector3 euler, float duration) = 0;
};

class ICannonVisualSource {
 public:
  virtual ~ICannonVisualSource() = default;
  // The visual of the cannon equipped now; null while none is.
  virtual ICannonVisual* CurrentVisual() const = 0;
};

}  // namespace level
