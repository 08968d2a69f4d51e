#pragma once
// The piggy race as its own screens and the game flow drive it. Other subsystems see only
// IPiggyRaceManager (its completion events).

#include <cstdint>
#include <vector>

#include "events/i_piggy_race_manager.h"
#include "events/piggy_race/piggy_race_data.h"
#include "foundation/timed_events/i_event_manager.h"

namespace events {

class IPiggyRaceEventManager : public IPiggyRaceManager, public virtual foundation::IEventManager {
 public:
  virtual bool HasEventBeenPresented() const = 0;
  // The initialisation has run at least once.
  virtual bool IsInitialized() const = 0;
  virtual void OnEventPresented() = 0;
  // The rivals.
  virtual const std::vector<PiggyRaceParticipant>& OtherParticipants() const = 0;
  // The rivals followed by the player.
  virtual std::vector<PiggyRaceParticipant> Participants() const = 0;
  // Coin and star pots from what the race reached, and from what the screens last showed.
  virtual std::int32_t CurrentRacePrize() const = 0;
  virtual std::int32_t PreviousRacePrize() const = 0;
  // The forecast coin pot at the end; at least 1.
  virtual std::int32_t ExpectedPrize() const = 0;
  virtual std::int32_t CurrentStarsPrize() const = 0;
  virtual std::int32_t PreviousStarsPrize() const = 0;
  virtual std::int32_t ExpectedStarsPrize() const = 0;
  // One row per participant (rivals, then the player), unsorted.
  virtual std::vector<PiggyRaceParticipantWithPrize> RaceResult() = 0;
  virtual std::int32_t PlayerTierIndex() const = 0;
  // The player's tier differs from the one the screens last showed.
  virtual bool HasPlayerProgressedTier() const = 0;
  virtual float SlotsPerTierInverse() const = 0;
  // The occurrence runs on the game server rather than simulated.
  virtual bool UseBackend() const = 0;
  // The record holds rivals and a player.
  virtual bool IsDataAvailable() const = 0;
  // Advances the rivals to now (never past the end).
  virtual void UpdateParticipants() = 0;
  // The screens have shown the current progress.
  virtual void MarkProgressAnimationAsShown() = 0;
  virtual std::int32_t GetCoinsAddedForTier(std::int32_t tierIndex) const = 0;
  virtual std::int32_t GetStarsAddedForTier(std::int32_t tierIndex) const = 0;
  virtual std::vector<float> GetPrizeShareForPositions(std::int32_t count) const = 0;
  virtual void TrackEventImpression() = 0;
  virtual void TrackLaunchScreenClosed() = 0;
  // The race's countdown ran out.
  virtual void FinishRace() = 0;

  // The server race. Replies raise the events below, later, on the main thread.
  engine::Event<void()> OnMatchmaking;
  engine::Event<void()> OnSyncComplete;
  engine::Event<void()> OnSyncFail;
  engine::Event<void()> OnRaceEndComplete;
  engine::Event<void()> OnRaceEndFail;
  // An end reply that did not confirm the end (nothing was claimed; the end may be asked again).
  engine::Event<void()> OnRaceEndNotConfirmed;
  // The server's bound on the matchmaking wait, in seconds.
  virtual std::int32_t PendingMaxTime() const = 0;
  virtual bool IsConnected() const = 0;
  virtual void TrySyncRace() = 0;
  // Claims once the server confirms the end (the claim button of the result screen).
  virtual void TryEndRace() = 0;
  virtual void TryJoinRace() = 0;
  virtual void PendingMatchmakingIsOver() = 0;
};

}  // namespace events
