/*
 * Maps counter types to creators and keeps three outcomes apart: an undefined number throws, a
 * defined type without a creator gets a counter that never counts, and a registered type gets
 * whatever its creator returns or throws. The constructor fills in the two unimplemented types
 * first.
 */
#include "foundation/tasks/counter_factory.h"

#include <stdexcept>
#include <string>

#include "engine/log/log.h"
#include "foundation/tasks/counter_base.h"

namespace foundation {

namespace {

// Never returns; the declared return type is what lets the lambdas below serve as creators.
std::unique_ptr<ICounter> NotImplemented(CounterType type) {
  throw std::logic_error("Counter type " + std::to_string(static_cast<int>(type)) +
                         " is not implemented");
}

}  // namespace

CounterFactory::CounterFactory() {
  // Without these two entries the types would count as merely unregistered and yield a silent
  // counter instead of an exception.
  Register(CounterType::CollectCoins,
           [](const CounterParameters&) { return NotImplemented(CounterType::CollectCoins); });
  Register(CounterType::CollectStars,
           [](const CounterParameters&) { return NotImplemented(CounterType::CollectStars); });
}

void CounterFactory::Register(CounterType type, Creator create) {
  if (!IsDefined(type)) {
    engine::log::Error("Counter type {} is not a counter type; its registration is ignored",
                       static_cast<int>(type));
    return;
  }
  // Refused here because an empty std::function would throw only later, when CreateCounter calls
  // it.
  if (!create) {
    engine::log::Error("Counter type {} registered without a creator; ignored",
                       static_cast<int>(type));
    return;
  }
  m_Creators[type] = std::move(create);
}

std::unique_ptr<ICounter> CounterFactory::CreateCounter(CounterType type, int targetCardId,
                                                        TaskCardType cardType,
                                                        OnSeasonWonData seasonData) {
  // Tested before the lookup so that a bad stored number such as 14 throws, while a valid but
  // unregistered 6 falls through to the silent counter.
  if (!IsDefined(type)) {
    throw std::out_of_range("type: " + std::to_string(static_cast<int>(type)));
  }
  auto it = m_Creators.find(type);
  if (it == m_Creators.end()) {
    engine::log::Error("No counter is registered for counter type {}: the counter never counts",
                       static_cast<int>(type));
    return std::make_unique<CounterWithoutSource>();
  }
  return it->second(CounterParameters{targetCardId, cardType, seasonData});
}

}  // namespace foundation
