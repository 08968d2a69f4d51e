#pragma once
// Base-progress notifications that the task engine counts: a segment filled, a base completed.
// Listeners add their handler and remove it again, so several share each notification.

#include "engine/event.h"
#include "engine/math/vector.h"

namespace home {

class IDioramaProgressData;

class IDioramaProgress {
 public:
  virtual ~IDioramaProgress() = default;
  engine::Event<void(const IDioramaProgressData*)> OnSegmentCompleted;
  engine::Event<void(const IDioramaProgressData*)> OnDioramaCompleted;
};

// One resource pickup in the level: where it happened and how many resources it gave.
struct OnResourceCollectedEvent {
  engine::Vector3 WorldPosition;
  int Amount = 0;
};

// The bricks collected in the level being played.
class IDioramaResourceCollection {
 public:
  virtual ~IDioramaResourceCollection() = default;
  virtual int CollectedResources() const = 0;
  // The brick amount committed to the saved balance at the end of a level.
  engine::Event<void(int)> OnCommitingCollectedResource;
  // Raised for each pickup after its amount was added to the collected count.
  engine::Event<void(const OnResourceCollectedEvent&)> onResourceCollected;
};

}  // namespace home
