#pragma once
// A timed change of a unit's statistics (the strength modifier). The tick's modifier pass
// calls Update with the frame time, then removes the finished ones.

#include <memory>

#include "battle/core/unit_types.h"

namespace battle {

struct UnitOpti;

class IUnitModifier {
 public:
  virtual ~IUnitModifier() = default;
  virtual UnitModifierType ModifierType() const = 0;
  virtual UnitModifierApplicabilityType ModifierApplicabilityType() const = 0;
  virtual int SourceId() const = 0;
  virtual bool Finished() const = 0;
  virtual void Init(UnitOpti& unit) = 0;
  virtual void Reapply(const IUnitModifier& other) = 0;
  // frameTime: the scaled time of the frame in which this tick runs.
  virtual void Update(float frameTime) = 0;
  virtual void RemoveFromUnit() = 0;
  virtual std::unique_ptr<IUnitModifier> Copy() const = 0;
};

}  // namespace battle
