#pragma once
// Wakes the inactive children that wait to be woken once.

#include "engine/scene/component.h"

namespace foundation {

class AwakerTarget : public engine::Component {
 public:
  bool WasAwoken = false;
  void Awake() override { WasAwoken = true; }
};

// Activates every not-yet-woken, inactive AwakerTarget among its children when created.
class Awaker : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace foundation
