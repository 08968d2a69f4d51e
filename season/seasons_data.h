/*
 * Gives the timed-event framework and the season code one shared object. Through IEventData the
 * life cycle reads and writes the event's id, state, start and duration, while the remaining
 * members carry the player's progress in that season. Setters assign first and call Save() after,
 * so what is saved already holds the new value. The mission containers work differently: they are
 * handed out by reference and edited in place. ToJson and PopulateFromJson carry the record to and
 * from JSON.
 */
#pragma once
// The player's saved record of the season pass ("SeasonsData"): the current season as a timed
// occurrence, the points and tiers reached, the claim marks of the tier rewards, the three
// containers of season missions in stored form and the analytics counters. Every setter saves.
// Another device's copy wins on every field (the two obsolete counters excepted).

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/clock/date_time.h"
#include "foundation/timed_events/i_event_data.h"
#include "foundation/save/base_data.h"
#include "season/mission.h"

namespace season {

// Claim marks of one tier. The two tracks are independent: when only the regular reward has been
// taken, the pair reads Premium = false, Regular = true.
struct ClaimedReward {
  bool Premium = false;
  bool Regular = false;
};

struct SerializedSeasonMissions {
  bool ShouldMissionsRotate = false;
  foundation::LocalDateTime RefreshTime{};
  std::vector<SerializableMission> Missions;

  // ordered_json keeps keys in the order they were added, while the plain json taken by FromJson
  // sorts them, so reading has to go by key name and not by position.
  nlohmann::ordered_json ToJson() const;
  static SerializedSeasonMissions FromJson(const nlohmann::json& json);
};

// The smallest date-time the record writes: the start of a record never set.
foundation::LocalDateTime MinDateTime();

class SeasonsData final : public foundation::Record<SeasonsData>, public foundation::IEventData {
 public:
  static constexpr const char* kTypeName = "SeasonsData";
  static constexpr const char* kFullTypeName = "Seasons.SeasonsData";

  // Replaces the value-initialized start with the "never set" date, so a new record does not
  // appear to hold a real season start.
  SeasonsData() { m_StartingTime = MinDateTime(); }

  std::int64_t EventId() const override { return m_EventId; }
  void SetEventId(std::int64_t v) override { m_EventId = v; Save(); }
  foundation::EventState State() const override { return static_cast<foundation::EventState>(m_State); }
  void SetState(foundation::EventState v) override { m_State = static_cast<std::int32_t>(v); Save(); }
  foundation::LocalDateTime StartingTime() const override { return m_StartingTime; }
  void SetStartingTime(foundation::LocalDateTime v) override { m_StartingTime = v; Save(); }
  float EventDurationInHours() const override { return m_EventDurationInHours; }
  void SetEventDurationInHours(float v) override { m_EventDurationInHours = v; Save(); }
  std::int32_t SeasonPoints() const { return m_SeasonPoints; }
  void SetSeasonPoints(std::int32_t v) { m_SeasonPoints = v; Save(); }
  std::int32_t CurrentTier() const { return m_CurrentTier; }
  void SetCurrentTier(std::int32_t v) { m_CurrentTier = v; Save(); }
  // The three mission accessors return mutable references. An edit made through them does not call
  // Save() by itself, unlike the setters around them.
  SerializedSeasonMissions& DailyMissions() { return m_DailyMissions; }
  SerializedSeasonMissions& WeeklyMissions() { return m_WeeklyMissions; }
  SerializedSeasonMissions& SeasonalMissions() { return m_SeasonalMissions; }
  std::int32_t MissionsBonusIteration() const { return m_MissionsBonusIteration; }
  void SetMissionsBonusIteration(std::int32_t v) { m_MissionsBonusIteration = v; Save(); }
  std::int32_t TotalPoints() const { return m_TotalPoints; }
  void SetTotalPoints(std::int32_t v) { m_TotalPoints = v; Save(); }
  std::int32_t DailyMissionsCompleted() const { return m_DailyMissionsCompleted; }
  void SetDailyMissionsCompleted(std::int32_t v) { m_DailyMissionsCompleted = v; Save(); }
  std::int32_t WeeklyMissionsCompleted() const { return m_WeeklyMissionsCompleted; }
  void SetWeeklyMissionsCompleted(std::int32_t v) { m_WeeklyMissionsCompleted = v; Save(); }
  std::int32_t SeasonalMissionsCompleted() const { return m_SeasonalMissionsCompleted; }
  void SetSeasonalMissionsCompleted(std::int32_t v) { m_SeasonalMissionsCompleted = v; Save(); }
  std::int32_t DailyMissionsClaimed() const { return m_DailyMissionsClaimed; }
  void SetDailyMissionsClaimed(std::int32_t v) { m_DailyMissionsClaimed = v; Save(); }
  std::int32_t WeeklyMissionsClaimed() const { return m_WeeklyMissionsClaimed; }
  void SetWeeklyMissionsClaimed(std::int32_t v) { m_WeeklyMissionsClaimed = v; Save(); }
  std::int32_t SeasonalMissionsClaimed() const { return m_SeasonalMissionsClaimed; }
  void SetSeasonalMissionsClaimed(std::int32_t v) { m_SeasonalMissionsClaimed = v; Save(); }
  std::int32_t StarsTier() const { return m_StarsTier; }
  void SetStarsTier(std::int32_t v) { m_StarsTier = v; Save(); }
  // Read-only here: the obsolete counters have getters but no setters, and they keep their values
  // through Reset().
  std::int32_t ObsoleteMissionsCompleted() const { return m_MissionsCompleted; }
  std::int32_t ObsoleteMissionsClaimed() const { return m_MissionsClaimed; }

  // Const, so a tier with no entry in the map must be answered without adding one; operator[]
  // cannot be used on it here.
  bool IsRewardClaimed(std::int32_t step, bool premium) const;
  // Sets the tier's mark of that track, then saves.
  void ClaimReward(std::int32_t tier, bool premium);
  const std::map<std::int32_t, ClaimedReward>& ClaimedRewards() const { return m_ClaimedRewards; }
  // Defaults go in before the save; the other order would save the old season's values.
  void Reset() {
    InitFromDefaults();
    Save();
  }

  // The other copy arrives as the base type, so its season fields can be reached only after a cast
  // to SeasonsData.
  void MergeWith(foundation::BaseData& other) override;
  // The obsolete counters are left as they are.
  void InitFromDefaults() override;
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;

 private:
  std::int64_t m_EventId = 0;
  // Held as the number of an EventState value, so renumbering that enumeration would change what a
  // number already held means.
  std::int32_t m_State = 0;
  foundation::LocalDateTime m_StartingTime{};
  // Fractions are allowed: 1.5 is ninety minutes.
  float m_EventDurationInHours = 0.0f;
  std::int32_t m_SeasonPoints = 0;
  std::int32_t m_CurrentTier = 0;
  // Keyed by tier, so a walk over ClaimedRewards() goes through the tiers in ascending order.
  std::map<std::int32_t, ClaimedReward> m_ClaimedRewards;
  SerializedSeasonMissions m_DailyMissions;
  SerializedSeasonMissions m_WeeklyMissions;
  SerializedSeasonMissions m_SeasonalMissions;
  std::int32_t m_MissionsBonusIteration = 0;
  std::int32_t m_TotalPoints = 0;
  std::int32_t m_DailyMissionsCompleted = 0;
  std::int32_t m_WeeklyMissionsCompleted = 0;
  std::int32_t m_SeasonalMissionsCompleted = 0;
  std::int32_t m_DailyMissionsClaimed = 0;
  std::int32_t m_WeeklyMissionsClaimed = 0;
  std::int32_t m_SeasonalMissionsClaimed = 0;
  std::int32_t m_StarsTier = 0;
  std::int32_t m_MissionsCompleted = 0;
  std::int32_t m_MissionsClaimed = 0;
};

}  // namespace season
