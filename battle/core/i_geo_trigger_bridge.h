#pragma once
// The trigger shape components that level objects carry (line, rectangle, circle). The
// simulation copies a component's shape when it creates a trigger from it and reads which
// sides' units may touch it.

#include "battle/core/geometry_collision.h"

namespace battle {

class IGeoTriggerBridge {
 public:
  virtual ~IGeoTriggerBridge() = default;
  virtual bool CanInteractWithAlly() const = 0;
  virtual bool CanInteractWithEnemy() const = 0;
};

class IGeoLineTrigger : public IGeoTriggerBridge {
 public:
  virtual const LineColliderData& Data() const = 0;
};

class IGeoRectangleTrigger : public IGeoTriggerBridge {
 public:
  virtual const RectangleColliderData& Data() const = 0;
};

class IGeoCircleTrigger : public IGeoTriggerBridge {
 public:
  virtual const CircleColliderData& Data() const = 0;
};

}  // namespace battle
