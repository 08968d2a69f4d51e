#pragma once
// A lane element that reacts when a unit touches its trigger (turbo and portal pads,
// platform edges, the player's alarm).

namespace battle {

struct UnitOpti;
class IGeoTriggerBridge;

class IUnitTouchListener {
 public:
  virtual ~IUnitTouchListener() = default;
  virtual void OnUnitTouch(UnitOpti& unit) = 0;
  virtual const IGeoTriggerBridge* Trigger() const = 0;
};

}  // namespace battle
