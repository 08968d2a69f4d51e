#pragma once
// The piggy race run on the device: the player's bricks spent on the base race 49 simulated
// rivals of the offline pool, each climbing the tiers of the occurrence's bricks table along a
// noisy curve of the hours since the start. Every completed tier adds coins and stars to the
// pot, shared out by final position at the claim.
//
// Rivals are not advanced every frame: their progress is a closed form of the elapsed hours,
// evaluated when a screen, the claim or the start-up asks (UpdateParticipants), so hours spent
// with the game closed cost one evaluation per rival. Progression analytics are coalesced:
// one event 0.2 s after the last spend of a burst.
//
// Joining is accepted only before the player is in the race, finishing only while in it, and
// claiming only once the reward waits; other calls are logged and change nothing.

#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <vector>

#include "engine/event.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/i_piggy_race_rival_pool.h"
#include "events/piggy_race/piggy_race_backend.h"
#include "events/piggy_race/piggy_race_configuration.h"
#include "events/piggy_race/piggy_race_data.h"
#include "events/piggy_race/piggy_race_notifications.h"
#include "foundation/timed_events/calendar_schedulers.h"
#include "foundation/timed_events/event_manager_base.h"

namespace foundation {
class IEconomyTracking;
}
namespace game {
class ICurrencyManager;
class IRewardsManager;
}  // namespace game

namespace home {
class IDioramaManager;
}  // namespace home
namespace online {
class IPlayerProfileManager;
}
namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace events {

class PiggyRaceManager final : public foundation::EventManagerBase<PiggyRaceData, IPiggyRaceConfiguration>,
                               public IPiggyRaceEventManager {
 public:
  static constexpr float CooldownToTrackPlayerSpentBricks = 0.2f;

  struct Dependencies {
    PiggyRaceData& Data;
    const IPiggyRaceConfiguration& Config;
    PiggyRaceNotifications& Notifications;
    foundation::IDateTimeProvider& Clock;
    IPiggyRaceRivalPool& Rivals;
    game::ICurrencyManager& Currency;
    home::IDioramaManager& Diorama;
    game::IRewardsManager& Rewards;
    // The player's profile, when there is a profile service.
    const online::IPlayerProfileManager* ProfileManager = nullptr;
    foundation::ITrackingManager* Tracking = nullptr;
    foundation::IEconomyTracking* EconomyTracking = nullptr;
    // The server race's transport, when the game has one, and its remote switch.
    IPiggyRaceBackendManager* Backend = nullptr;
    bool BackendEnabled = false;
    // Seconds of the current frame.
    std::function<float()> DeltaTime;
    // Seeds the rivals' draws; the game passes the time.
    std::uint32_t Seed = 0;
  };

  explicit PiggyRaceManager(Dependencies deps);
  ~PiggyRaceManager() override;

  // IEventManager, through the life cycle.
  void Initialize() override { EventManagerBase::Initialize(); }
  void Tick() override { EventManagerBase::Tick(); }
  void Dispose() override;
  bool IsAnticipationPeriod() const override { return EventManagerBase::IsAnticipationPeriod(); }
  bool IsPendingPeriod() const override { return EventManagerBase::IsPendingPeriod(); }
  TimeSpan AnticipationTime() const override { return EventManagerBase::AnticipationTime(); }
  TimeSpan RemainingTime() const override { return EventManagerBase::RemainingTime(); }
  bool ExistNonJoinedEvent() const override { return EventManagerBase::ExistNonJoinedEvent(); }
  bool IsPlayerOnEvent() const override { return EventManagerBase::IsPlayerOnEvent(); }
  bool ExistNonClaimedReward() const override { return EventManagerBase::ExistNonClaimedReward(); }
  void JoinEvent() override;
  void ClaimEvent() override;

  bool HasEventBeenPresented() const override { return Data().HasEventBeenPresented(); }
  bool IsInitialized() const override { return m_IsInitialized; }
  void OnEventPresented() override { Data().SetHasEventBeenPresented(true); }
  const std::vector<PiggyRaceParticipant>& OtherParticipants() const override { return m_OtherParticipants; }
  std::vector<PiggyRaceParticipant> Participants() const override;
  std::int32_t CurrentRacePrize() const override;
  std::int32_t PreviousRacePrize() const override;
  std::int32_t ExpectedPrize() const override;
  std::int32_t CurrentStarsPrize() const override;
  std::int32_t PreviousStarsPrize() const override;
  // No forecast of stars is kept: the stars the pot holds now.
  std::int32_t ExpectedStarsPrize() const override { return CurrentStarsPrize(); }
  std::vector<PiggyRaceParticipantWithPrize> RaceResult() override;
  std::int32_t PlayerTierIndex() const override;
  bool HasPlayerProgressedTier() const override;
  float SlotsPerTierInverse() const override { return m_Config.SlotsPerTierInverse(); }
  bool UseBackend() const override;
  bool IsDataAvailable() const override;
  void UpdateParticipants() override;
  void MarkProgressAnimationAsShown() override;
  std::int32_t GetCoinsAddedForTier(std::int32_t tierIndex) const override;
  std::int32_t GetStarsAddedForTier(std::int32_t tierIndex) const override;
  std::vector<float> GetPrizeShareForPositions(std::int32_t count) const override;
  void TrackEventImpression() override;
  void TrackLaunchScreenClosed() override;
  void FinishRace() override;
  std::int32_t PendingMaxTime() const override;
  bool IsConnected() const override;
  void TrySyncRace() override;
  void TryEndRace() override;
  void TryJoinRace() override;
  void PendingMatchmakingIsOver() override { TrySyncRace(); }

  // The tier a participant with that many bricks stands in: the first whose running sum
  // reaches the count (so a count that exactly completes a tier stays in it).
  static std::int32_t TierOfBricks(const std::vector<std::int32_t>& bricksForTier, std::int32_t bricks);

  // The bricks a rival of that speed and phase gains between two hours of the race.
  static std::int32_t RivalBricksBetween(float velocity, float offset, float fromHours, float toHours,
                                         std::int32_t averageBricksPerDay);
  // Adds bricks to a progress, climbing as many tiers as they fill.
  static void UpdateParticipantProgress(PiggyRaceParticipantProgress& progress, std::int32_t bricks,
                                        const std::vector<std::int32_t>& bricksForTier);
  // A product of the race made a count: nearest, halves to even; a value that is not finite
  // is 0 and one beyond the 32-bit range its end, each logged.
  static std::int32_t RoundToCount(float value);

 protected:
  const IPiggyRaceConfiguration& Config() const override { return m_Config; }
  foundation::IEventManagerScheduler& Scheduler() override;
  bool AutoJoinEvent() const override { return false; }
  bool AutoAnticipationTime() const override { return false; }
  void InitializeNewEventData(bool eventWasNotShown, bool wasAnticipationTime) override;
  void InitializeEventDataInternal() override;
  void TickPlayerInEvent() override;
  void ResetEvent() override;

 private:
  void OnBricksSpent(int spentBricks);
  bool OnServer() const { return Data().IsUsingBackend && m_PiggyRaceBackendManager; }
  void OnJoinRequestComplete();
  void OnSyncRequestComplete();
  void OnSyncRequestFailed();
  void OnEndRequestComplete();
  void OnEndRequestFailed();
  void RebuildParticipantsFromServer();
  bool IsServerDataComplete() const;
  std::int32_t PlayerTotalBricks() const;
  game::UserProfile ServerProfile(const PiggyRacePlayerData& entry) const;
  std::shared_ptr<bool> Alive() const { return m_Alive; }
  // The rivals a race holds: as many as asked, but never more than the pool's distinct ones.
  std::int32_t RivalCount() const;
  void DrawRivals();
  float NextGaussian(float mean, float standardDeviation);
  SerializedPiggyRaceParticipant NewSimulatedParticipant(bool isPlayer, std::int32_t rivalId);
  void ComputeForecasts();
  void BuildRuntimeParticipants();
  void UpdatePositions();
  void PersistParticipants();
  void SchedulePlayerNotifications();
  std::optional<game::UserProfile> PlayerProfile() const;
  std::int32_t Pot(bool stars, bool previous) const;

  bool m_IsInitialized = false;
  PiggyRaceTracking m_Tracker;
  IPiggyRaceRivalPool& m_RivalsGenerator;
  const online::IPlayerProfileManager* m_ProfileManager;
  game::ICurrencyManager& m_CurrencyManager;
  home::IDioramaManager& m_DioramaManager;
  game::IRewardsManager& m_RewardsManager;
  foundation::IEconomyTracking* m_EconomyTracking;
  const IPiggyRaceConfiguration& m_Config;
  foundation::WeeklyEventManagerBase m_LocalScheduler;
  PiggyRaceNotifications& m_LocalNotifications;
  std::vector<PiggyRaceParticipant> m_OtherParticipants;
  std::optional<PiggyRaceParticipant> m_PlayerParticipant;
  std::int32_t m_PlayerSpentBricksToTrack = 0;
  float m_TimeToTrackPlayerSpentBricks = 0.0f;
  std::function<float()> m_DeltaTime;
  std::mt19937 m_Random;
  engine::ScopedSubscription<void(int)> m_BricksSubscription;
  IPiggyRaceBackendManager* m_PiggyRaceBackendManager;
  bool m_BackendEnabled;
  std::optional<PiggyRaceManagerBackendScheduler> m_BackendScheduler;
  // Replies arriving after the manager is gone are dropped.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace events
