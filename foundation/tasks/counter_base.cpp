#include "foundation/tasks/counters.h"

#include "collection/i_armory_manager.h"
#include "events/i_piggy_race_manager.h"
#include "home/i_diorama_progress.h"
#include "level/game_events/i_game_events_dispatcher.h"
#include "level/i_gameplay_rewards_manager.h"
#include "level/i_level_generator.h"
#include "online/i_player_shield_manager.h"
#include "season/i_seasons_events_communicator.h"

namespace foundation {

namespace {

template <class E, class F>
Unsubscriber Subscribe(E& event, F handler) {
  engine::EventToken token = event.Add(std::move(handler));
  return Unsubscriber([&event, token] { event.Remove(token); });
}

bool IsBonus(const level::ILevelGenerator* level) {
  return level && level->IsBonusLevel();
}

}  // namespace

void CounterBase::IncrementCount(int advanceAmount) {
  if (advanceAmount <= 0) return;
  if (!m_CanProgress || !m_CanProgress()) return;
  m_Count += advanceAmount;
  OnCounterProgress.Invoke();
}

CounterKillEnemies::CounterKillEnemies(level::IGameplayRewardsManager& rewards,
                                       const level::ILevelGenerator* level)
    : m_Subscription(Subscribe(rewards.OnDeadEnemiesCommitted, [this, level](int amount) {
        if (!IsBonus(level)) IncrementCount(amount);
      })) {}

CounterWinRounds::CounterWinRounds(level::IGameEventsDispatcher& dispatcher,
                                   const level::ILevelGenerator* level) {
  engine::EventToken token =
      dispatcher.AddOnGamePhaseChanged([this, level](level::GamePhase phase) {
        if (phase == level::GamePhase::SUCCESS && !IsBonus(level)) IncrementCount(1);
      });
  m_Subscription =
      Unsubscriber([&dispatcher, token] { dispatcher.RemoveOnGamePhaseChanged(token); });
}

CounterCollectBricks::CounterCollectBricks(home::IDioramaResourceCollection& resources)
    : m_Subscription(Subscribe(resources.OnCommitingCollectedResource,
                               [this](int amount) { IncrementCount(amount); })) {}

CounterCollectShields::CounterCollectShields(online::IPlayerShieldManager& shields)
    : m_Subscription(Subscribe(shields.OnShieldCollected, [this] { IncrementCount(1); })) {}

CounterCompleteDioramaSections::CounterCompleteDioramaSections(home::IDioramaProgress& progress)
    : m_Subscription(Subscribe(progress.OnSegmentCompleted,
                               [this](const home::IDioramaProgressData*) { IncrementCount(1); })) {}

CounterCompleteDiorama::CounterCompleteDiorama(home::IDioramaProgress& progress)
    : m_Subscription(Subscribe(progress.OnDioramaCompleted,
                               [this](const home::IDioramaProgressData*) { IncrementCount(1); })) {}

CounterUpgradeCards::CounterUpgradeCards(collection::IArmoryManager& armory,
                                         collection::CardType cardType)
    : m_Subscription(
          Subscribe(armory.OnCardLevelUp, [this, cardType](collection::CardType levelled) {
            if (levelled == cardType) IncrementCount(1);
          })) {}

CounterCollectCards::CounterCollectCards(collection::IArmoryManager& armory, int targetCardId)
    : m_Subscription(Subscribe(armory.OnCardsCollected, [this, targetCardId](int id, int amount) {
        if (targetCardId == -1 || targetCardId == id) IncrementCount(amount);
      })) {}

CounterCompletePiggyRace::CounterCompletePiggyRace(events::IPiggyRaceManager& piggyRace)
    : m_Subscription(Subscribe(piggyRace.OnRaceCompleted, [this] { IncrementCount(1); })) {}

CounterWinPiggyRace::CounterWinPiggyRace(events::IPiggyRaceManager& piggyRace)
    : m_Subscription(Subscribe(piggyRace.OnRaceWon, [this] { IncrementCount(1); })) {}

CounterMaxAllCards::CounterMaxAllCards(collection::IArmoryManager& armory,
                                       collection::CardType cardType)
    : m_Subscription(
          Subscribe(armory.OnCardLevelUp, [this, &armory, cardType](collection::CardType levelled) {
            if (levelled != cardType) return;
            for (const collection::ICardData* card : armory.GetCards(cardType)) {
              if (card && !card->IsMaxLevel()) return;
            }
            IncrementCount(1);
          })) {}

CounterWinSeason::CounterWinSeason(season::ISeasonsEventsCommunicator& seasons,
                                   OnSeasonWonData seasonData)
    : m_Subscription(Subscribe(seasons.OnSeasonWon, [this, seasonData](const OnSeasonWonData& won) {
        if (won.Month == seasonData.Month && won.Year == seasonData.Year) IncrementCount(1);
      })) {}

}  // namespace foundation
