/*
 * Turns base progress events into task counts. The counters subscribe in their constructors and
 * pass what an event reports to IncrementCount. RegisterDioramaCounters gives the factory one
 * lambda per counter type, so a counter is built when the factory runs the lambda, not at
 * registration. The lambdas hold the raw source pointers, so a source must outlive the factory's
 * use of them.
 */
#include "home/tasks/diorama_counters.h"

#include "foundation/tasks/counter_factory.h"
#include "home/i_diorama_progress.h"

namespace home {

// Counts by amount: one event of 30 bricks adds 30, while the two counters below add 1 per event.
// The handler captures this, so the counter must stay at its address while subscribed.
CounterCollectBricks::CounterCollectBricks(IDioramaResourceCollection& resources)
    : m_Subscription(foundation::Subscribe(resources.OnCommitingCollectedResource,
                                           [this](int amount) { IncrementCount(amount); })) {}

CounterCompleteDioramaSections::CounterCompleteDioramaSections(IDioramaProgress& progress)
    : m_Subscription(foundation::Subscribe(
          progress.OnSegmentCompleted, [this](const game::IDioramaProgressData*) { IncrementCount(1); })) {}

CounterCompleteDiorama::CounterCompleteDiorama(IDioramaProgress& progress)
    : m_Subscription(foundation::Subscribe(
          progress.OnDioramaCompleted, [this](const game::IDioramaProgressData*) { IncrementCount(1); })) {}

void RegisterDioramaCounters(foundation::CounterFactory& factory,
                             IDioramaResourceCollection* resources, IDioramaProgress* progress) {
  using foundation::CounterParameters;
  using foundation::CounterType;
  factory.Register(CounterType::CollectResources, [resources](const CounterParameters&) {
    return foundation::MakeCounter<CounterCollectBricks>(resources, "IDioramaResourceCollection");
  });
  factory.Register(CounterType::CompleteBaseSegments, [progress](const CounterParameters&) {
    return foundation::MakeCounter<CounterCompleteDioramaSections>(progress, "IDioramaProgress");
  });
  factory.Register(CounterType::CompleteBase, [progress](const CounterParameters&) {
    return foundation::MakeCounter<CounterCompleteDiorama>(progress, "IDioramaProgress");
  });
}

}  // namespace home
