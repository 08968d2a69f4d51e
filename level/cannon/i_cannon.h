#pragma once
// A cannon the player can fire with: which configuration it is, which visual shows it, and how
// fast it charges. The card cannons of the collection build their charge speed from the card
// level; the legacy inventory's items keep the designer speed of their own shot.

#include <string>

namespace level {

class ICannon {
 public:
  virtual ~ICannon() = default;
  // The cannon configuration id a cannon card refers to.
  virtual int Id() const = 0;
  // Resource name of the cannon's visual template.
  virtual const std::string& CannonVisualTemplate() const = 0;
  // False for cannons whose shot keeps its own designer charge speed.
  virtual bool ShouldApplyChargeSpeed() const = 0;
  // Charges per second.
  virtual float ChargeSpeed() const = 0;
  // Multiplies the charge speed of this cannon only (round modifiers).
  virtual void ApplyChargeSpeedMultiplierModifier(float multiplier) = 0;
};

}  // namespace level
