#pragma once
// Base-progress notifications that the task engine counts: a segment filled, a base completed.
// Listeners add their handler and remove it again, so several share each notification.

#include "engine/event.h"

namespace home {

class IDioramaProgressData;

class IDioramaProgress {
 public:
  virtual ~IDioramaProgress() = default;
  engine::Event<void(const IDioramaProgressData*)> OnSegmentCompleted;
  engine::Event<void(const IDioramaProgressData*)> OnDioramaCompleted;
};

// The bricks collected in the level being played.
class IDioramaResourceCollection {
 public:
  virtual ~IDioramaResourceCollection() = default;
  virtual int CollectedResources() const = 0;
  // The brick amount committed to the saved balance at the end of a level.
  engine::Event<void(int)> OnCommitingCollectedResource;
};

}  // namespace home
