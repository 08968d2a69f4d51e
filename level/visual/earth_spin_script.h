#pragma once
// Turns about the world up axis, speed degrees a second.

#include "engine/scene/component.h"

namespace level {

class EarthSpinScript : public engine::Component {
 public:
  void Update() override;
  float speed = 10.0f;
};

}  // namespace level
