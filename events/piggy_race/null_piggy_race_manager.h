/*
 * Takes the place of the running race manager, so callers can hold an IPiggyRaceEventManager
 * whether or not the race is on. The overrides either answer false or go through Off, which throws
 * and names the member, so a caller that forgot its test stops there instead of working with
 * invented prizes or participants.
 */
#pragma once
// The piggy race switched off: nothing runs, the completion events keep subscribers without
// ever raising them, and every read of the race is an error (callers test
// ExistNonJoinedEvent, IsAnticipationPeriod, ExistNonClaimedReward, IsPlayerOnEvent,
// HasPlayerProgressedTier or UseBackend first, all false here). Constructed, it cancels the
// race's notifications, so a race switched off leaves none from an earlier game.

#include <stdexcept>

#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_notifications.h"
#include "foundation/timed_events/null_event_manager.h"

namespace events {

class NullPiggyRaceManager final : public foundation::NullEventManager, public IPiggyRaceEventManager {
 public:
  // The notifications are used during construction and no reference is kept.
  explicit NullPiggyRaceManager(PiggyRaceNotifications& notifications) { notifications.CancelAllNotifications(); }

  bool HasPlayerProgressedTier() const override { return false; }
  bool UseBackend() const override { return false; }

  bool HasEventBeenPresented() const override { Off("HasEventBeenPresented"); }
  bool IsInitialized() const override { Off("IsInitialized"); }
  void OnEventPresented() override { Off("OnEventPresented"); }
  // No placeholder vector is needed for the returned reference, since the call does not come back.
  const std::vector<PiggyRaceParticipant>& OtherParticipants() const override { Off("OtherParticipants"); }
  std::vector<PiggyRaceParticipant> Participants() const override { Off("Participants"); }
  std::int32_t CurrentRacePrize() const override { Off("CurrentRacePrize"); }
  std::int32_t PreviousRacePrize() const override { Off("PreviousRacePrize"); }
  std::int32_t ExpectedPrize() const override { Off("ExpectedPrize"); }
  std::int32_t CurrentStarsPrize() const override { Off("CurrentStarsPrize"); }
  std::int32_t PreviousStarsPrize() const override { Off("PreviousStarsPrize"); }
  std::int32_t ExpectedStarsPrize() const override { Off("ExpectedStarsPrize"); }
  std::vector<PiggyRaceParticipantWithPrize> RaceResult() override { Off("RaceResult"); }
  std::int32_t PlayerTierIndex() const override { Off("PlayerTierIndex"); }
  float SlotsPerTierInverse() const override { Off("SlotsPerTierInverse"); }
  // Throws as IsInitialized does, so neither can serve as the test for whether the race is on.
  bool IsDataAvailable() const override { Off("IsDataAvailable"); }
  void UpdateParticipants() override { Off("UpdateParticipants"); }
  void MarkProgressAnimationAsShown() override { Off("MarkProgressAnimationAsShown"); }
  std::int32_t GetCoinsAddedForTier(std::int32_t) const override { Off("GetCoinsAddedForTier"); }
  std::int32_t GetStarsAddedForTier(std::int32_t) const override { Off("GetStarsAddedForTier"); }
  std::vector<float> GetPrizeShareForPositions(std::int32_t) const override { Off("GetPrizeShareForPositions"); }
  void TrackEventImpression() override { Off("TrackEventImpression"); }
  void TrackLaunchScreenClosed() override { Off("TrackLaunchScreenClosed"); }
  void FinishRace() override { Off("FinishRace"); }
  std::int32_t PendingMaxTime() const override { Off("PendingMaxTime"); }
  bool IsConnected() const override { Off("IsConnected"); }
  // The server calls throw at the call itself; OnSyncFail and OnRaceEndFail are not raised, so
  // their handlers do not see this error.
  void TrySyncRace() override { Off("TrySyncRace"); }
  void TryEndRace() override { Off("TryEndRace"); }
  void TryJoinRace() override { Off("TryJoinRace"); }
  void PendingMatchmakingIsOver() override { Off("PendingMatchmakingIsOver"); }

 private:
  // [[noreturn]] is what lets the non-void overrides above have no return statement; if this
  // function could return, they would run off their end, which is undefined behaviour.
  // Off("FinishRace") throws "The piggy race is switched off: FinishRace is not supported".
  [[noreturn]] static void Off(const char* member) {
    throw std::logic_error(std::string("The piggy race is switched off: ") + member + " is not supported");
  }
};

}  // namespace events
