#pragma once
// A run-time task condition: it gates the task's progress (IsFulfilled) or resets it (OnReset).

#include <memory>
#include <string>

#include "engine/event.h"

namespace foundation {

class SerializableCondition;

class IConditionBase {
 public:
  virtual ~IConditionBase() = default;
  virtual bool IsFulfilled() = 0;
  virtual std::string DescriptionParameter() = 0;
  virtual std::shared_ptr<SerializableCondition> ToSerializable() const = 0;

  // The task drops its count to 0 (unless completed).
  engine::Event<void()> OnReset;
};

}  // namespace foundation
