/*
 * Stores the season's progress and turns it into JSON and back. Reading goes through a temporary
 * record that MergeWith then copies over this one, so parsing errors surface before any member
 * changes. Date-times travel as text and are checked on the way in. Claim marks are kept per tier,
 * with separate regular and premium flags, and setting one saves the record at once.
 */
#include "season/seasons_data.h"

#include <chrono>
#include <stdexcept>

namespace season {

namespace {

// Throws on anything but a readable date-time text, with the offending value in the message.
// Callers let it pass, which abandons the whole read.
foundation::LocalDateTime ReadDateTime(const nlohmann::json& value) {
  if (!value.is_string()) throw std::invalid_argument("a date-time is not a text: " + value.dump());
  std::optional<foundation::LocalDateTime> read = foundation::ParseDateTime(value.get<std::string>());
  if (!read) throw std::invalid_argument("not a date-time: " + value.dump());
  return *read;
}

}  // namespace

// The first of January of year 1, which InitFromDefaults uses as the starting time when there is
// no season.
foundation::LocalDateTime MinDateTime() {
  return foundation::LocalDateTime{std::chrono::local_days{std::chrono::year{1} / 1 / 1}};
}

nlohmann::ordered_json SerializedSeasonMissions::ToJson() const {
  nlohmann::ordered_json missions = nlohmann::ordered_json::array();
  for (const SerializableMission& m : Missions) missions.push_back(m.ToJson());
  return {{"ShouldMissionsRotate", ShouldMissionsRotate},
          {"RefreshTime", foundation::ToRoundTripString(RefreshTime)},
          {"Missions", std::move(missions)}};
}

// Missing keys keep their defaults: no rotation, the default refresh time, no missions. A refresh
// time that is present but unreadable throws.
SerializedSeasonMissions SerializedSeasonMissions::FromJson(const nlohmann::json& json) {
  SerializedSeasonMissions stored;
  stored.ShouldMissionsRotate = json.value("ShouldMissionsRotate", false);
  if (json.contains("RefreshTime")) stored.RefreshTime = ReadDateTime(json["RefreshTime"]);
  for (const nlohmann::json& m : json.value("Missions", nlohmann::json::array())) {
    stored.Missions.push_back(SerializableMission::FromJson(m));
  }
  return stored;
}

bool SeasonsData::IsRewardClaimed(std::int32_t step, bool premium) const {
  // Looked up with find, as indexing would add an empty entry for each tier merely asked about,
  // and those would be written out by ToJson.
  auto it = m_ClaimedRewards.find(step);
  if (it == m_ClaimedRewards.end()) return false;
  return premium ? it->second.Premium : it->second.Regular;
}

void SeasonsData::ClaimReward(std::int32_t tier, bool premium) {
  // Indexing creates the tier's entry on its first claim. Only the flag asked for is set, so
  // claiming the premium reward leaves the regular one as it was.
  ClaimedReward& marks = m_ClaimedRewards[tier];
  (premium ? marks.Premium : marks.Regular) = true;
  Save();
}

// Replaces rather than combines: the other record wins in each member copied here, even where its
// progress is lower. A record of another type is ignored. A new persistent member has to be added
// here too, or PopulateFromJson would read it and then lose it.
void SeasonsData::MergeWith(foundation::BaseData& other) {
  auto* copy = dynamic_cast<SeasonsData*>(&other);
  if (!copy) return;
  m_EventId = copy->m_EventId;
  m_State = copy->m_State;
  m_StartingTime = copy->m_StartingTime;
  m_EventDurationInHours = copy->m_EventDurationInHours;
  m_SeasonPoints = copy->m_SeasonPoints;
  m_CurrentTier = copy->m_CurrentTier;
  m_ClaimedRewards = copy->m_ClaimedRewards;
  m_DailyMissions = copy->m_DailyMissions;
  m_WeeklyMissions = copy->m_WeeklyMissions;
  m_SeasonalMissions = copy->m_SeasonalMissions;
  m_TotalPoints = copy->m_TotalPoints;
  m_DailyMissionsCompleted = copy->m_DailyMissionsCompleted;
  m_WeeklyMissionsCompleted = copy->m_WeeklyMissionsCompleted;
  m_SeasonalMissionsCompleted = copy->m_SeasonalMissionsCompleted;
  m_DailyMissionsClaimed = copy->m_DailyMissionsClaimed;
  m_WeeklyMissionsClaimed = copy->m_WeeklyMissionsClaimed;
  m_SeasonalMissionsClaimed = copy->m_SeasonalMissionsClaimed;
  m_MissionsBonusIteration = copy->m_MissionsBonusIteration;
  m_StarsTier = copy->m_StarsTier;
}

void SeasonsData::InitFromDefaults() {
  m_EventId = 0;
  m_State = 0;
  m_StartingTime = MinDateTime();
  m_EventDurationInHours = 0.0f;
  m_SeasonPoints = 0;
  m_CurrentTier = 0;
  m_ClaimedRewards.clear();
  m_DailyMissions = {};
  m_WeeklyMissions = {};
  m_SeasonalMissions = {};
  m_MissionsBonusIteration = 0;
  m_TotalPoints = 0;
  m_DailyMissionsCompleted = 0;
  m_WeeklyMissionsCompleted = 0;
  m_SeasonalMissionsCompleted = 0;
  m_DailyMissionsClaimed = 0;
  m_WeeklyMissionsClaimed = 0;
  m_SeasonalMissionsClaimed = 0;
  m_StarsTier = 0;
}

// The key names are the storage format that PopulateFromJson looks up, so renaming one here alone
// would make its stored value be passed over on reading.
nlohmann::ordered_json SeasonsData::ToJson() const {
  nlohmann::ordered_json claimed = nlohmann::ordered_json::object();
  for (const auto& [tier, marks] : m_ClaimedRewards) {
    // Object keys in JSON are text, so tier 3 is written under "3" and turned back into a number
    // on reading.
    claimed[std::to_string(tier)] = {{"Premium", marks.Premium}, {"Regular", marks.Regular}};
  }
  return {{"m_EventId", m_EventId},
          {"m_State", m_State},
          {"m_StartingTime", foundation::ToRoundTripString(m_StartingTime)},
          {"m_EventDurationInHours", m_EventDurationInHours},
          {"m_SeasonPoints", m_SeasonPoints},
          {"m_CurrentTier", m_CurrentTier},
          {"m_ClaimedRewards", std::move(claimed)},
          {"m_DailyMissions", m_DailyMissions.ToJson()},
          {"m_WeeklyMissions", m_WeeklyMissions.ToJson()},
          {"m_SeasonalMissions", m_SeasonalMissions.ToJson()},
          {"m_MissionsBonusIteration", m_MissionsBonusIteration},
          {"m_TotalPoints", m_TotalPoints},
          {"m_DailyMissionsCompleted", m_DailyMissionsCompleted},
          {"m_WeeklyMissionsCompleted", m_WeeklyMissionsCompleted},
          {"m_SeasonalMissionsCompleted", m_SeasonalMissionsCompleted},
          {"m_DailyMissionsClaimed", m_DailyMissionsClaimed},
          {"m_WeeklyMissionsClaimed", m_WeeklyMissionsClaimed},
          {"m_SeasonalMissionsClaimed", m_SeasonalMissionsClaimed},
          {"m_StarsTier", m_StarsTier},
          {"m_MissionsCompleted", m_MissionsCompleted},
          {"m_MissionsClaimed", m_MissionsClaimed}};
}

// Overlays the JSON on the record: a key that is absent keeps the member's present value. For
// example, JSON holding only m_CurrentTier changes the tier and leaves points, claims and missions
// alone.
void SeasonsData::PopulateFromJson(const nlohmann::ordered_json& json) {
  // Read aside, then taken whole: a member of the wrong type leaves the record as it was.
  SeasonsData read;
  // Set first because the key's branch below has no fallback of its own; without it an absent key
  // would reset the starting time.
  read.m_StartingTime = m_StartingTime;
  auto integer = [&](const char* key, std::int32_t& field, std::int32_t current) {
    field = json.contains(key) ? foundation::ReadInt32(json[key]) : current;
  };
  // The id is 64 bits wide, so it does not go through the 32-bit helper above.
  read.m_EventId = json.contains("m_EventId") ? json["m_EventId"].get<std::int64_t>() : m_EventId;
  integer("m_State", read.m_State, m_State);
  if (json.contains("m_StartingTime")) read.m_StartingTime = ReadDateTime(json["m_StartingTime"]);
  read.m_EventDurationInHours =
      json.contains("m_EventDurationInHours") ? json["m_EventDurationInHours"].get<float>() : m_EventDurationInHours;
  integer("m_SeasonPoints", read.m_SeasonPoints, m_SeasonPoints);
  integer("m_CurrentTier", read.m_CurrentTier, m_CurrentTier);
  read.m_ClaimedRewards = m_ClaimedRewards;
  if (json.contains("m_ClaimedRewards")) {
    // A stored map replaces the present one whole: a tier missing from it becomes unclaimed. Only
    // an absent key keeps the present marks.
    read.m_ClaimedRewards.clear();
    for (auto it = json["m_ClaimedRewards"].begin(); it != json["m_ClaimedRewards"].end(); ++it) {
      ClaimedReward marks;
      marks.Premium = it.value().value("Premium", false);
      marks.Regular = it.value().value("Regular", false);
      // A key that does not start with a number makes stoi throw, which ends the read before the
      // record is touched.
      read.m_ClaimedRewards[std::stoi(it.key())] = marks;
    }
  }
  auto container = [&](const char* key, SerializedSeasonMissions& field, const SerializedSeasonMissions& current) {
    // Written to text and parsed again because the input is ordered JSON while FromJson takes the
    // plain kind, a different type.
    field = json.contains(key) ? SerializedSeasonMissions::FromJson(nlohmann::json::parse(json[key].dump()))
                               : current;
  };
  container("m_DailyMissions", read.m_DailyMissions, m_DailyMissions);
  container("m_WeeklyMissions", read.m_WeeklyMissions, m_WeeklyMissions);
  container("m_SeasonalMissions", read.m_SeasonalMissions, m_SeasonalMissions);
  integer("m_MissionsBonusIteration", read.m_MissionsBonusIteration, m_MissionsBonusIteration);
  integer("m_TotalPoints", read.m_TotalPoints, m_TotalPoints);
  integer("m_DailyMissionsCompleted", read.m_DailyMissionsCompleted, m_DailyMissionsCompleted);
  integer("m_WeeklyMissionsCompleted", read.m_WeeklyMissionsCompleted, m_WeeklyMissionsCompleted);
  integer("m_SeasonalMissionsCompleted", read.m_SeasonalMissionsCompleted, m_SeasonalMissionsCompleted);
  integer("m_DailyMissionsClaimed", read.m_DailyMissionsClaimed, m_DailyMissionsClaimed);
  integer("m_WeeklyMissionsClaimed", read.m_WeeklyMissionsClaimed, m_WeeklyMissionsClaimed);
  integer("m_SeasonalMissionsClaimed", read.m_SeasonalMissionsClaimed, m_SeasonalMissionsClaimed);
  integer("m_StarsTier", read.m_StarsTier, m_StarsTier);
  integer("m_MissionsCompleted", read.m_MissionsCompleted, m_MissionsCompleted);
  integer("m_MissionsClaimed", read.m_MissionsClaimed, m_MissionsClaimed);
  // The first write to this record; everything that can reject the input has to stay above it.
  MergeWith(read);
  // MergeWith does not carry these two totals, so they are taken over here.
  m_MissionsCompleted = read.m_MissionsCompleted;
  m_MissionsClaimed = read.m_MissionsClaimed;
}

}  // namespace season
