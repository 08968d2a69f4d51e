#pragma once
// The concrete counters, one per counted game event. Each subscribes at construction and
// unsubscribes when destroyed.

#include <functional>

#include "collection/card_type.h"
#include "foundation/tasks/i_counter.h"
#include "foundation/tasks/on_season_won_data.h"
#include "level/game_phase.h"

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

class CounterBase : public ICounter {
 public:
  ~CounterBase() override = default;

  int Count() const override { return m_Count; }
  void SetCanProgress(Gate gate) override { m_CanProgress = std::move(gate); }
  void OverrideCount(int count) override { m_Count = count; }

 protected:
  // Ignored for amounts of 0 or less, without a gate, or while the gate answers false. The gate
  // may reset the count before answering; the increase is then added to the reset count.
  void IncrementCount(int advanceAmount);

 private:
  int m_Count = 0;
  Gate m_CanProgress;
};

// Removes its subscription when destroyed.
class Unsubscriber {
 public:
  Unsubscriber() = default;
  explicit Unsubscriber(std::function<void()> remove) : m_Remove(std::move(remove)) {}
  Unsubscriber(const Unsubscriber&) = delete;
  Unsubscriber& operator=(const Unsubscriber&) = delete;
  Unsubscriber(Unsubscriber&& o) noexcept : m_Remove(std::exchange(o.m_Remove, {})) {}
  Unsubscriber& operator=(Unsubscriber&& o) noexcept {
    if (this != &o) {
      Reset();
      m_Remove = std::exchange(o.m_Remove, {});
    }
    return *this;
  }
  ~Unsubscriber() { Reset(); }
  void Reset() {
    if (m_Remove) m_Remove();
    m_Remove = {};
  }

 private:
  std::function<void()> m_Remove;
};

// A counter whose event source is not part of this game run: it never counts.
class CounterWithoutSource final : public CounterBase {};

class CounterKillEnemies final : public CounterBase {
 public:
  CounterKillEnemies(level::IGameplayRewardsManager& rewards, const level::ILevelGenerator* level);

 private:
  Unsubscriber m_Subscription;
};

class CounterWinRounds final : public CounterBase {
 public:
  CounterWinRounds(level::IGameEventsDispatcher& dispatcher, const level::ILevelGenerator* level);

 private:
  Unsubscriber m_Subscription;
};

class CounterCollectBricks final : public CounterBase {
 public:
  explicit CounterCollectBricks(home::IDioramaResourceCollection& resources);

 private:
  Unsubscriber m_Subscription;
};

class CounterCollectShields final : public CounterBase {
 public:
  explicit CounterCollectShields(online::IPlayerShieldManager& shields);

 private:
  Unsubscriber m_Subscription;
};

class CounterCompleteDioramaSections final : public CounterBase {
 public:
  explicit CounterCompleteDioramaSections(home::IDioramaProgress& progress);

 private:
  Unsubscriber m_Subscription;
};

class CounterCompleteDiorama final : public CounterBase {
 public:
  explicit CounterCompleteDiorama(home::IDioramaProgress& progress);

 private:
  Unsubscriber m_Subscription;
};

class CounterUpgradeCards final : public CounterBase {
 public:
  CounterUpgradeCards(collection::IArmoryManager& armory, collection::CardType cardType);

 private:
  Unsubscriber m_Subscription;
};

class CounterCollectCards final : public CounterBase {
 public:
  CounterCollectCards(collection::IArmoryManager& armory, int targetCardId);

 private:
  Unsubscriber m_Subscription;
};

class CounterCompletePiggyRace final : public CounterBase {
 public:
  explicit CounterCompletePiggyRace(events::IPiggyRaceManager& piggyRace);

 private:
  Unsubscriber m_Subscription;
};

class CounterWinPiggyRace final : public CounterBase {
 public:
  explicit CounterWinPiggyRace(events::IPiggyRaceManager& piggyRace);

 private:
  Unsubscriber m_Subscription;
};

class CounterMaxAllCards final : public CounterBase {
 public:
  CounterMaxAllCards(collection::IArmoryManager& armory, collection::CardType cardType);

 private:
  Unsubscriber m_Subscription;
};

class CounterWinSeason final : public CounterBase {
 public:
  CounterWinSeason(season::ISeasonsEventsCommunicator& seasons, OnSeasonWonData seasonData);

 private:
  Unsubscriber m_Subscription;
};

}  // namespace foundation
