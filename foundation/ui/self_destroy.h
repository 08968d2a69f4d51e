#pragma once
// Destroys its object after a delay of game time.

#include "engine/scene/component.h"

namespace foundation {

// Destroys its object once more than `m_Delay` seconds of game time have passed.
class SelfDestroy : public engine::Component {
 public:
  float m_Delay = 1.0f;
  void Awake() override;
  void Update() override;

 private:
  double m_Time = 0.0;
};

}  // namespace foundation
