#include "foundation/tasks/counter_factory.h"

#include <stdexcept>
#include <string>

#include "engine/log/log.h"
#include "foundation/tasks/counters.h"

namespace foundation {

namespace {

template <class T, class Source, class... Args>
std::unique_ptr<ICounter> Make(Source* source, const char* what, Args&&... args) {
  if (!source) {
    engine::log::Warning("{} is not available in this game: the counter never counts", what);
    return std::make_unique<CounterWithoutSource>();
  }
  return std::make_unique<T>(*source, std::forward<Args>(args)...);
}

}  // namespace

std::unique_ptr<ICounter> CounterFactory::CreateCounter(CounterType type, int targetCardId,
                                                        collection::CardType cardType,
                                                        OnSeasonWonData seasonData) {
  const CounterSources& s = m_Sources;
  switch (type) {
    case CounterType::KillEnemies:
      return Make<CounterKillEnemies>(s.gameplayRewards, "IGameplayRewardsManager",
                                      s.levelGenerator);
    case CounterType::WinRounds:
      return Make<CounterWinRounds>(s.gameEvents, "IGameEventsDispatcher", s.levelGenerator);
    case CounterType::CollectResources:
      return Make<CounterCollectBricks>(s.resourceCollection, "IDioramaResourceCollection");
    case CounterType::CollectShields:
      return Make<CounterCollectShields>(s.shields, "IPlayerShieldManager");
    case CounterType::CollectCoins:
    case CounterType::CollectStars:
      throw std::logic_error("Counter type " + std::to_string(static_cast<int>(type)) +
                             " is not implemented");
    case CounterType::CompleteBaseSegments:
      return Make<CounterCompleteDioramaSections>(s.dioramaProgress, "IDioramaProgress");
    case CounterType::CompleteBase:
      return Make<CounterCompleteDiorama>(s.dioramaProgress, "IDioramaProgress");
    case CounterType::UpgradeCard:
      return Make<CounterUpgradeCards>(s.armory, "IArmoryManager", cardType);
    case CounterType::CollectCards:
      return Make<CounterCollectCards>(s.armory, "IArmoryManager", targetCardId);
    case CounterType::CompletePiggyRace:
      return Make<CounterCompletePiggyRace>(s.piggyRace, "IPiggyRaceManager");
    case CounterType::WinPiggyRace:
      return Make<CounterWinPiggyRace>(s.piggyRace, "IPiggyRaceManager");
    case CounterType::MaxAllCards:
      return Make<CounterMaxAllCards>(s.armory, "IArmoryManager", cardType);
    case CounterType::WinSeason:
      return Make<CounterWinSeason>(s.seasons, "ISeasonsEventsCommunicator", seasonData);
  }
  throw std::out_of_range("type: " + std::to_string(static_cast<int>(type)));
}

}  // namespace foundation
