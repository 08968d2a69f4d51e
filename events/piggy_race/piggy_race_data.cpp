/*
 * Holds the saved state of a race: resetting it, replacing it with another copy's, and carrying it
 * to and from JSON. Writing and reading use the same key names, so a key changed in ToJson must
 * change in PopulateFromJson too. The small readers at the top check the JSON type before
 * converting and throw with the offending value in the message. Participants are stored in a flat
 * form, which Override fills from a live participant.
 */
#include "events/piggy_race/piggy_race_data.h"

#include <cmath>
#include <stdexcept>

namespace events {

namespace {

using nlohmann::ordered_json;

// A text that does not parse is an error rather than a default time, so a damaged date cannot pass
// for a race that never started.
foundation::LocalDateTime ReadTime(const ordered_json& j) {
  if (!j.is_string()) throw std::invalid_argument("expected a date-time text, found " + j.dump());
  if (auto t = foundation::ParseDateTime(j.get<std::string>())) return *t;
  throw std::invalid_argument("not a date-time: " + j.dump());
}

std::string ReadText(const ordered_json& j) {
  if (!j.is_string()) throw std::invalid_argument("expected a text, found " + j.dump());
  return j.get<std::string>();
}

// Whole numbers are accepted as well, so 1 reads as 1.0. A float written out as a double narrows
// back to the same float here.
float ReadFloat(const ordered_json& j) {
  if (!j.is_number()) throw std::invalid_argument("expected a number, found " + j.dump());
  const double d = j.get<double>();
  if (!std::isfinite(d)) throw std::invalid_argument("not a finite number: " + j.dump());
  return static_cast<float>(d);
}

// Refuses 3.0 as well as "3": only a JSON integer passes.
std::int64_t ReadInt64(const ordered_json& j) {
  if (!j.is_number_integer()) throw std::invalid_argument("expected an integer, found " + j.dump());
  return j.get<std::int64_t>();
}

// Collects into a local list, so a bad entry throws before the caller's assignment and the field
// keeps its former table.
std::vector<std::int32_t> ReadInts(const ordered_json& j) {
  if (!j.is_array()) throw std::invalid_argument("expected a list, found " + j.dump());
  std::vector<std::int32_t> values;
  for (const auto& v : j) values.push_back(foundation::ReadInt32(v));
  return values;
}

std::vector<float> ReadFloats(const ordered_json& j) {
  if (!j.is_array()) throw std::invalid_argument("expected a list, found " + j.dump());
  std::vector<float> values;
  for (const auto& v : j) values.push_back(ReadFloat(v));
  return values;
}

// No profile is written as null, which ReadProfile turns back into an empty optional.
ordered_json ProfileJson(const std::optional<game::UserProfile>& p) {
  if (!p) return nullptr;
  return {{"UserId", p->UserId}, {"Name", p->Name}, {"AvatarId", p->AvatarId}, {"CountryCode", p->CountryCode}};
}

std::optional<game::UserProfile> ReadProfile(const ordered_json& j) {
  if (j.is_null()) return std::nullopt;
  game::UserProfile p;
  p.UserId = ReadText(j.at("UserId"));
  p.Name = ReadText(j.at("Name"));
  p.AvatarId = ReadText(j.at("AvatarId"));
  // CountryCode may be absent, in which case the profile keeps its default; the three fields above
  // are required, and at() throws when one is missing.
  if (auto it = j.find("CountryCode"); it != j.end()) p.CountryCode = ReadText(*it);
  return p;
}

// The keys here are the ones ReadParticipant requires, apart from UserProfile, which it accepts as
// missing.
ordered_json ParticipantJson(const SerializedPiggyRaceParticipant& p) {
  return {{"IsPlayer", p.IsPlayer},         {"RivalId", p.RivalId},
          {"TierIndex", p.TierIndex},       {"SpentBricksInTier", p.SpentBricksInTier},
          {"Velocity", p.Velocity},         {"VelocityOffset", p.VelocityOffset},
          {"Position", p.Position},         {"TierProgress", p.TierProgress},
          {"UserId", p.UserId},             {"UserProfile", ProfileJson(p.UserProfile)}};
}

SerializedPiggyRaceParticipant ReadParticipant(const ordered_json& j) {
  SerializedPiggyRaceParticipant p;
  p.IsPlayer = foundation::ReadBool(j.at("IsPlayer"));
  p.RivalId = foundation::ReadInt32(j.at("RivalId"));
  p.TierIndex = foundation::ReadInt32(j.at("TierIndex"));
  p.SpentBricksInTier = foundation::ReadInt32(j.at("SpentBricksInTier"));
  p.Velocity = ReadFloat(j.at("Velocity"));
  p.VelocityOffset = ReadFloat(j.at("VelocityOffset"));
  p.Position = foundation::ReadInt32(j.at("Position"));
  p.TierProgress = ReadFloat(j.at("TierProgress"));
  p.UserId = ReadText(j.at("UserId"));
  if (auto it = j.find("UserProfile"); it != j.end()) p.UserProfile = ReadProfile(*it);
  // Tiers and the bricks spent in them count from 0. RivalId is not tested, since the default
  // player carries -1 there.
  if (p.TierIndex < 0 || p.SpentBricksInTier < 0) {
    throw std::invalid_argument("a participant stands below tier 0: " + j.dump());
  }
  return p;
}

}  // namespace

// Flattens the nested CurrentProgress into plain fields and overwrites the whole record, so
// nothing of the former participant stays behind, its profile included.
void SerializedPiggyRaceParticipant::Override(const PiggyRaceParticipant& participant) {
  IsPlayer = participant.IsPlayer;
  RivalId = participant.RivalId;
  TierIndex = participant.CurrentProgress.TierIndex;
  SpentBricksInTier = participant.CurrentProgress.SpentBricksInTier;
  Velocity = participant.Velocity;
  VelocityOffset = participant.VelocityOffset;
  Position = participant.CurrentProgress.Position;
  TierProgress = participant.CurrentProgress.TierProgress;
  UserId = participant.UserId;
  UserProfile = participant.UserProfile;
}

SerializedPiggyRaceParticipant PiggyRaceData::DefaultPlayer() {
  SerializedPiggyRaceParticipant p;
  p.IsPlayer = true;
  // The player is not drawn from the rival pool, so the id is -1, which no slot counted from 0 can
  // have.
  p.RivalId = -1;
  p.Velocity = 1.0f;
  p.VelocityOffset = 1.0f;
  return p;
}

// Returns the race to no event, with empty tables, no rivals and a default player. The 13000
// bricks equal the remote item's coded default. m_MidEventPotAmount and IsUsingBackend are not
// touched here.
void PiggyRaceData::InitFromDefaults() {
  m_EventId = 0;
  m_HasEventBeenPresented = false;
  m_State = foundation::EventState::NoEvent;
  m_StartingTime = MinDateTime();
  m_EventDurationInHours = 0.0f;
  m_AverageBricksPerDay = 13000;
  m_LastParticipantsUpdate = MinDateTime();
  m_OtherParticipants.clear();
  m_PlayerParticipant = DefaultPlayer();
  m_ExpectedPrize = 0;
  m_BricksForTier.clear();
  m_CoinsAddedForTier.clear();
  m_StarsAddedForTier.clear();
  m_PrizeShares.clear();
  m_StarsPrizeForPosition.clear();
}

void PiggyRaceData::MergeWith(foundation::BaseData& other) {
  auto* copy = dynamic_cast<PiggyRaceData*>(&other);
  // Data of another type is ignored: nothing changes and nothing is saved.
  if (!copy) return;
  const std::int32_t midEventPot = m_MidEventPotAmount;
  // The other copy wins outright, field by field, with no comparison of progress. Race,
  // participants and tables are taken together because tier indexes and bricks spent only make
  // sense against the tables they were reached with. A new field has to be added here as well, or
  // a merge leaves the old value next to the new race.
  m_EventId = copy->m_EventId;
  m_HasEventBeenPresented = copy->m_HasEventBeenPresented;
  m_State = copy->m_State;
  m_StartingTime = copy->m_StartingTime;
  m_EventDurationInHours = copy->m_EventDurationInHours;
  m_AverageBricksPerDay = copy->m_AverageBricksPerDay;
  m_LastParticipantsUpdate = copy->m_LastParticipantsUpdate;
  m_OtherParticipants = copy->m_OtherParticipants;
  m_PlayerParticipant = copy->m_PlayerParticipant;
  m_ExpectedPrize = copy->m_ExpectedPrize;
  m_BricksForTier = copy->m_BricksForTier;
  m_CoinsAddedForTier = copy->m_CoinsAddedForTier;
  m_StarsAddedForTier = copy->m_StarsAddedForTier;
  m_PrizeShares = copy->m_PrizeShares;
  m_StarsPrizeForPosition = copy->m_StarsPrizeForPosition;
  // Simulated rivals and server participants are not interchangeable: the mode goes with them.
  IsUsingBackend = copy->IsUsingBackend;
  // The pot amount is the one value kept from this side: 300 here and 500 in the copy leave 300.
  m_MidEventPotAmount = midEventPot;
  // Saving comes last, so the stored state is the complete merge.
  Save();
}

ordered_json PiggyRaceData::ToJson() const {
  ordered_json j;
  j["m_EventId"] = m_EventId;
  j["m_HasEventBeenPresented"] = m_HasEventBeenPresented;
  // The state is stored as its number, so renumbering EventState would change the meaning of data
  // already saved.
  j["m_State"] = static_cast<std::int32_t>(m_State);
  // Times go out as text because ReadTime accepts nothing but a string.
  j["m_StartingTime"] = foundation::ToRoundTripString(m_StartingTime);
  j["m_EventDurationInHours"] = m_EventDurationInHours;
  j["m_AverageBricksPerDay"] = m_AverageBricksPerDay;
  j["m_LastParticipantsUpdate"] = foundation::ToRoundTripString(m_LastParticipantsUpdate);
  // The list is created before the loop so that a race without rivals still writes an empty one.
  // Without the key, reading would keep whatever rivals were already in memory.
  j["m_OtherParticipants"] = ordered_json::array();
  for (const auto& p : m_OtherParticipants) j["m_OtherParticipants"].push_back(ParticipantJson(p));
  j["m_PlayerParticipant"] = ParticipantJson(m_PlayerParticipant);
  j["m_ExpectedPrize"] = m_ExpectedPrize;
  j["m_MidEventPotAmount"] = m_MidEventPotAmount;
  j["m_BricksForTier"] = m_BricksForTier;
  j["m_CoinsAddedForTier"] = m_CoinsAddedForTier;
  j["m_StarsAddedForTier"] = m_StarsAddedForTier;
  j["m_PrizeShares"] = m_PrizeShares;
  j["m_StarsPrizeForPosition"] = m_StarsPrizeForPosition;
  j["IsUsingBackend"] = IsUsingBackend;
  return j;
}

// An absent key leaves its field as it is, so data saved before a field existed still loads.
// Fields are assigned in order as they are read: when one throws, those before it already hold the
// new values and those after it the old.
void PiggyRaceData::PopulateFromJson(const ordered_json& j) {
  if (auto it = j.find("m_EventId"); it != j.end()) m_EventId = ReadInt64(*it);
  if (auto it = j.find("m_HasEventBeenPresented"); it != j.end()) m_HasEventBeenPresented = foundation::ReadBool(*it);
  if (auto it = j.find("m_State"); it != j.end()) m_State = static_cast<foundation::EventState>(foundation::ReadInt32(*it));
  if (auto it = j.find("m_StartingTime"); it != j.end()) m_StartingTime = ReadTime(*it);
  if (auto it = j.find("m_EventDurationInHours"); it != j.end()) m_EventDurationInHours = ReadFloat(*it);
  if (auto it = j.find("m_AverageBricksPerDay"); it != j.end()) m_AverageBricksPerDay = foundation::ReadInt32(*it);
  if (auto it = j.find("m_LastParticipantsUpdate"); it != j.end()) m_LastParticipantsUpdate = ReadTime(*it);
  if (auto it = j.find("m_OtherParticipants"); it != j.end()) {
    if (!it->is_array()) throw std::invalid_argument("expected a list of participants, found " + it->dump());
    // The rivals are read into a separate list and moved in at the end, so one bad participant
    // throws without leaving a half-filled field.
    std::vector<SerializedPiggyRaceParticipant> rivals;
    for (const auto& p : *it) rivals.push_back(ReadParticipant(p));
    m_OtherParticipants = std::move(rivals);
  }
  // When the key is present the player is replaced as a whole, so a record lacking a required
  // field throws instead of blending with the current player.
  if (auto it = j.find("m_PlayerParticipant"); it != j.end()) m_PlayerParticipant = ReadParticipant(*it);
  if (auto it = j.find("m_ExpectedPrize"); it != j.end()) m_ExpectedPrize = foundation::ReadInt32(*it);
  if (auto it = j.find("m_MidEventPotAmount"); it != j.end()) m_MidEventPotAmount = foundation::ReadInt32(*it);
  if (auto it = j.find("m_BricksForTier"); it != j.end()) m_BricksForTier = ReadInts(*it);
  if (auto it = j.find("m_CoinsAddedForTier"); it != j.end()) m_CoinsAddedForTier = ReadInts(*it);
  if (auto it = j.find("m_StarsAddedForTier"); it != j.end()) m_StarsAddedForTier = ReadInts(*it);
  if (auto it = j.find("m_PrizeShares"); it != j.end()) m_PrizeShares = ReadFloats(*it);
  if (auto it = j.find("m_StarsPrizeForPosition"); it != j.end()) m_StarsPrizeForPosition = ReadInts(*it);
  if (auto it = j.find("IsUsingBackend"); it != j.end()) IsUsingBackend = foundation::ReadBool(*it);
}

}  // namespace events
