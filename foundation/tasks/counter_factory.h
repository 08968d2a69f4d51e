#pragma once
// Builds the counter of a counter type. The factory keeps a registry, counter type → creation
// callback, that the parts owning the counted events fill (the composition root registers
// them); the foundation itself registers only the kinds that need nothing above it.
//
//   foundation::CounterFactory counters;
//   counters.Register(foundation::CounterType::CollectShields,
//                     [&shields](const foundation::CounterParameters&) {
//                       return std::make_unique<online::CounterCollectShields>(shields);
//                     });
//   auto counter = counters.CreateCounter(foundation::CounterType::CollectShields, -1,
//                                         foundation::TaskCardType::None, {});

#include <functional>
#include <map>
#include <memory>

#include "foundation/tasks/counter_type.h"
#include "foundation/tasks/i_counter.h"
#include "foundation/tasks/on_season_won_data.h"
#include "foundation/tasks/task_card_type.h"

namespace foundation {

class ICounterFactory {
 public:
  virtual ~ICounterFactory() = default;
  // Throws std::out_of_range for a value outside the enumeration, std::logic_error (not
  // implemented) for CollectCoins and CollectStars.
  virtual std::unique_ptr<ICounter> CreateCounter(CounterType type, int targetCardId,
                                                  TaskCardType cardType,
                                                  OnSeasonWonData seasonData) = 0;
};

// What a counter is made for: the task's target card (-1 for any), its card type and season.
struct CounterParameters {
  int TargetCardId = -1;
  TaskCardType CardType = TaskCardType::None;
  OnSeasonWonData SeasonData;
};

class CounterFactory final : public ICounterFactory {
 public:
  using Creator = std::function<std::unique_ptr<ICounter>(const CounterParameters&)>;

  // Registers the kinds the foundation owns: CollectCoins and CollectStars, not implemented.
  CounterFactory();

  // A later registration of the same type replaces the earlier one. A type outside the
  // enumeration or an empty callback is refused (logged).
  void Register(CounterType type, Creator create);
  bool IsRegistered(CounterType type) const { return m_Creators.contains(type); }

  // A type of the enumeration that nobody registered gives a counter that never counts, with a
  // logged error: a stored task of a kind this build does not wire keeps its progress.
  std::unique_ptr<ICounter> CreateCounter(CounterType type, int targetCardId,
                                          TaskCardType cardType,
                                          OnSeasonWonData seasonData) override;

 private:
  std::map<CounterType, Creator> m_Creators;
};

}  // namespace foundation
