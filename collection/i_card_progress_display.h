#pragma once
// The view through which a card upgrader reports a payment in progress.

namespace collection {

class ICardProgressDisplay {
 public:
  virtual ~ICardProgressDisplay() = default;
  virtual void RefreshProgress(float progress, bool emitParticles) = 0;
  virtual void HideProgress() = 0;
  virtual void UpdateLevel() = 0;
};

}  // namespace collection
