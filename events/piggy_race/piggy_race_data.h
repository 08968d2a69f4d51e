#pragma once
// The piggy race's saved record: the current occurrence, its copies of the tier and prize
// tables, the rivals and the player with their progress, and the prize forecasts. Setters save.
//
// Another device's copy replaces this one as a whole (occurrence, participants, tables and
// whether the occurrence runs on the server, which must travel with the participants it
// describes); only the mid-event pot forecast stays, as it is this device's own.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "foundation/clock/date_time.h"
#include "foundation/save/base_data.h"
#include "foundation/timed_events/i_event_data.h"
#include "game/progress/match.h"

namespace events {

// Where a participant stands. Ordered by tier, then bricks in the tier; the position and the
// tier progress take no part in the order.
struct PiggyRaceParticipantProgress {
  std::int32_t Position = 0;
  std::int32_t TierIndex = 0;
  std::int32_t SpentBricksInTier = 0;
  float TierProgress = 0.0f;

  int CompareTo(const PiggyRaceParticipantProgress& other) const {
    if (TierIndex != other.TierIndex) return TierIndex < other.TierIndex ? -1 : 1;
    if (SpentBricksInTier != other.SpentBricksInTier) return SpentBricksInTier < other.SpentBricksInTier ? -1 : 1;
    return 0;
  }
};

class PiggyRaceParticipant;

// One participant as the record keeps it.
struct SerializedPiggyRaceParticipant {
  bool IsPlayer = false;
  // The rival's slot in the offline pool; -1 for the player, 0 for server participants.
  std::int32_t RivalId = 0;
  std::int32_t TierIndex = 0;
  std::int32_t SpentBricksInTier = 0;
  float Velocity = 0.0f;
  float VelocityOffset = 0.0f;
  std::int32_t Position = 0;
  float TierProgress = 0.0f;
  std::string UserId;
  std::optional<game::UserProfile> UserProfile;

  void Override(const PiggyRaceParticipant& participant);
};

// A participant while the game runs: what the race reached (current) and what the screens
// last showed (previous).
class PiggyRaceParticipant {
 public:
  PiggyRaceParticipant(const SerializedPiggyRaceParticipant& saved, std::optional<game::UserProfile> userProfile)
      : IsPlayer(saved.IsPlayer),
        RivalId(saved.RivalId),
        UserProfile(std::move(userProfile)),
        Velocity(saved.Velocity),
        CurrentProgress{saved.Position, saved.TierIndex, saved.SpentBricksInTier, saved.TierProgress},
        PreviousProgress(CurrentProgress),
        VelocityOffset(saved.VelocityOffset),
        UserId(saved.UserId) {}

  int CompareTo(const PiggyRaceParticipant& other) const { return CurrentProgress.CompareTo(other.CurrentProgress); }

  bool IsPlayer;
  std::int32_t RivalId;
  std::optional<game::UserProfile> UserProfile;
  float Velocity;
  PiggyRaceParticipantProgress CurrentProgress;
  PiggyRaceParticipantProgress PreviousProgress;
  float VelocityOffset;
  std::string UserId;
};

// One row of a race's result.
struct PiggyRaceParticipantWithPrize {
  PiggyRaceParticipant Participant;
  float PrizeShare;
  std::int32_t CoinsPrizeAmount;
  std::int32_t StarsPrizeAmount;
};

class PiggyRaceData final : public foundation::Record<PiggyRaceData>, public foundation::IEventData {
 public:
  static constexpr const char* kTypeName = "PiggyRaceData";
  static constexpr const char* kFullTypeName = "PiggyRace.PiggyRaceData";

  PiggyRaceData() { InitFromDefaults(); }

  static SerializedPiggyRaceParticipant DefaultPlayer();
  // The smallest date-time, the start of a record that never held an occurrence.
  static foundation::LocalDateTime MinDateTime() {
    return foundation::LocalDateTime(std::chrono::local_days{std::chrono::year{1} / 1 / 1});
  }

  void MergeWith(foundation::BaseData& other) override;
  void InitFromDefaults() override;
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;

  std::int64_t EventId() const override { return m_EventId; }
  void SetEventId(std::int64_t id) override { Set(m_EventId, id); }
  foundation::EventState State() const override { return m_State; }
  void SetState(foundation::EventState state) override { Set(m_State, state); }
  foundation::LocalDateTime StartingTime() const override { return m_StartingTime; }
  void SetStartingTime(foundation::LocalDateTime time) override { Set(m_StartingTime, time); }
  float EventDurationInHours() const override { return m_EventDurationInHours; }
  void SetEventDurationInHours(float hours) override { Set(m_EventDurationInHours, hours); }

  bool HasEventBeenPresented() const { return m_HasEventBeenPresented; }
  void SetHasEventBeenPresented(bool v) { Set(m_HasEventBeenPresented, v); }
  std::int32_t AverageBricksPerDay() const { return m_AverageBricksPerDay; }
  void SetAverageBricksPerDay(std::int32_t v) { Set(m_AverageBricksPerDay, v); }
  foundation::LocalDateTime LastParticipantsUpdate() const { return m_LastParticipantsUpdate; }
  void SetLastParticipantsUpdate(foundation::LocalDateTime v) { Set(m_LastParticipantsUpdate, v); }
  const std::vector<SerializedPiggyRaceParticipant>& OtherParticipants() const { return m_OtherParticipants; }
  void SetOtherParticipants(std::vector<SerializedPiggyRaceParticipant> v) { Set(m_OtherParticipants, std::move(v)); }
  std::vector<SerializedPiggyRaceParticipant>& MutableOtherParticipants() { return m_OtherParticipants; }
  const SerializedPiggyRaceParticipant& PlayerParticipant() const { return m_PlayerParticipant; }
  void SetPlayerParticipant(SerializedPiggyRaceParticipant v) { Set(m_PlayerParticipant, std::move(v)); }
  SerializedPiggyRaceParticipant& MutablePlayerParticipant() { return m_PlayerParticipant; }
  std::int32_t ExpectedPrize() const { return m_ExpectedPrize; }
  void SetExpectedPrize(std::int32_t v) { Set(m_ExpectedPrize, v); }
  std::int32_t MidEventPotAmount() const { return m_MidEventPotAmount; }
  void SetMidEventPotAmount(std::int32_t v) { Set(m_MidEventPotAmount, v); }
  const std::vector<std::int32_t>& BricksForTier() const { return m_BricksForTier; }
  void SetBricksForTier(std::vector<std::int32_t> v) { Set(m_BricksForTier, std::move(v)); }
  const std::vector<std::int32_t>& CoinsAddedForTier() const { return m_CoinsAddedForTier; }
  void SetCoinsAddedForTier(std::vector<std::int32_t> v) { Set(m_CoinsAddedForTier, std::move(v)); }
  const std::vector<std::int32_t>& StarsAddedForTier() const { return m_StarsAddedForTier; }
  void SetStarsAddedForTier(std::vector<std::int32_t> v) { Set(m_StarsAddedForTier, std::move(v)); }
  const std::vector<float>& PrizeShares() const { return m_PrizeShares; }
  void SetPrizeShares(std::vector<float> v) { Set(m_PrizeShares, std::move(v)); }
  const std::vector<std::int32_t>& StarsPrizeForPosition() const { return m_StarsPrizeForPosition; }
  void SetStarsPrizeForPosition(std::vector<std::int32_t> v) { Set(m_StarsPrizeForPosition, std::move(v)); }
  // Assigned without a save: it is written with the next change of the occurrence.
  bool IsUsingBackend = false;

 private:
  template <class T, class U>
  void Set(T& field, U&& value) {
    field = std::forward<U>(value);
    Save();
  }

  std::int64_t m_EventId = 0;
  bool m_HasEventBeenPresented = false;
  foundation::EventState m_State = foundation::EventState::NoEvent;
  foundation::LocalDateTime m_StartingTime{};
  float m_EventDurationInHours = 0.0f;
  std::int32_t m_AverageBricksPerDay = 13000;
  foundation::LocalDateTime m_LastParticipantsUpdate{};
  std::vector<SerializedPiggyRaceParticipant> m_OtherParticipants;
  SerializedPiggyRaceParticipant m_PlayerParticipant;
  std::int32_t m_ExpectedPrize = 0;
  std::int32_t m_MidEventPotAmount = 0;
  std::vector<std::int32_t> m_BricksForTier;
  std::vector<std::int32_t> m_CoinsAddedForTier;
  std::vector<std::int32_t> m_StarsAddedForTier;
  std::vector<float> m_PrizeShares;
  std::vector<std::int32_t> m_StarsPrizeForPosition;
};

}  // namespace events
