#pragma once
// The task counter of collected shields.

#include "foundation/tasks/counter_base.h"

namespace foundation {
class CounterFactory;
}

namespace online {

class IPlayerShieldManager;

class CounterCollectShields final : public foundation::CounterBase {
 public:
  explicit CounterCollectShields(IPlayerShieldManager& shields);

 private:
  foundation::Unsubscriber m_Subscription;
};

// Registers CollectShields. Without the shields (null) it gives counters that never count
// (logged when one is made).
void RegisterShieldCounter(foundation::CounterFactory& factory, IPlayerShieldManager* shields);

}  // namespace online
