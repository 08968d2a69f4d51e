#pragma once
// What the card collection reads of the player's base: how far it is built, which base it is,
// and a notification when a segment is completed (base cards unlock then). The base implements
// it; without a base the collection counts no segment as built.

#include <string>

#include "engine/event.h"

namespace collection {

class IArmoryBaseProgress {
 public:
  virtual ~IArmoryBaseProgress() = default;
  // The index of the segment being built over all bases (0 for a new player).
  virtual int TotalSegmentIndex() const = 0;
  virtual int DioramaIndex() const = 0;
  virtual std::string DioramaType() const = 0;
  // Raised after a segment of the base was completed.
  engine::Event<void()> OnSegmentCompleted;
};

}  // namespace collection
