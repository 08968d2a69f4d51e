#pragma once
// Task counters of base events: bricks committed, base segments and whole bases completed.

#include "foundation/tasks/counter_base.h"

namespace foundation {
class CounterFactory;
}

namespace home {

class IDioramaProgress;
class IDioramaResourceCollection;

// Adds the bricks committed to the saved balance at the end of a level.
class CounterCollectBricks final : public foundation::CounterBase {
 public:
  explicit CounterCollectBricks(IDioramaResourceCollection& resources);

 private:
  foundation::Unsubscriber m_Subscription;
};

class CounterCompleteDioramaSections final : public foundation::CounterBase {
 public:
  explicit CounterCompleteDioramaSections(IDioramaProgress& progress);

 private:
  foundation::Unsubscriber m_Subscription;
};

class CounterCompleteDiorama final : public foundation::CounterBase {
 public:
  explicit CounterCompleteDiorama(IDioramaProgress& progress);

 private:
  foundation::Unsubscriber m_Subscription;
};

// Registers CollectResources, CompleteBaseSegments and CompleteBase. A null source gives
// counters that never count (logged when one is made).
void RegisterDioramaCounters(foundation::CounterFactory& factory,
                             IDioramaResourceCollection* resources, IDioramaProgress* progress);

}  // namespace home
