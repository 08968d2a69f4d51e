#pragma once
// Builds the counter of a counter type over the game's event sources.

#include <memory>

#include "collection/card_type.h"
#include "foundation/tasks/counter_type.h"
#include "foundation/tasks/i_counter.h"
#include "foundation/tasks/on_season_won_data.h"

namespace collection {
class IArmoryManager;
}
namespace events {
class IPiggyRaceManager;
}
namespace home {
class IDioramaProgress;
class IDioramaResourceCollection;
}  // namespace home
namespace level {
class IGameEventsDispatcher;
class IGameplayRewardsManager;
class ILevelGenerator;
}  // namespace level
namespace online {
class IPlayerShieldManager;
}
namespace season {
class ISeasonsEventsCommunicator;
}

namespace foundation {

class ICounterFactory {
 public:
  virtual ~ICounterFactory() = default;
  // Throws std::out_of_range for a value outside the enumeration, std::logic_error (not
  // implemented) for CollectCoins and CollectStars.
  virtual std::unique_ptr<ICounter> CreateCounter(CounterType type, int targetCardId,
                                                  collection::CardType cardType,
                                                  OnSeasonWonData seasonData) = 0;
};

// The event sources; a source that is not part of this run (its feature not built or switched
// off) is null, and counters of its kind are built without one: they never count.
struct CounterSources {
  level::IGameplayRewardsManager* gameplayRewards = nullptr;
  const level::ILevelGenerator* levelGenerator = nullptr;
  collection::IArmoryManager* armory = nullptr;
  home::IDioramaResourceCollection* resourceCollection = nullptr;
  online::IPlayerShieldManager* shields = nullptr;
  home::IDioramaProgress* dioramaProgress = nullptr;
  level::IGameEventsDispatcher* gameEvents = nullptr;
  events::IPiggyRaceManager* piggyRace = nullptr;
  season::ISeasonsEventsCommunicator* seasons = nullptr;
};

class CounterFactory final : public ICounterFactory {
 public:
  explicit CounterFactory(CounterSources sources) : m_Sources(sources) {}

  std::unique_ptr<ICounter> CreateCounter(CounterType type, int targetCardId,
                                          collection::CardType cardType,
                                          OnSeasonWonData seasonData) override;

 private:
  CounterSources m_Sources;
};

}  // namespace foundation
