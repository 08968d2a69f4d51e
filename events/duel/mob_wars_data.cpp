/*
 * Converts the duel record to and from JSON for the save. ToJson writes a null where there is no
 * war or rival, and PopulateFromJson turns that null back into an empty optional. A top-level key
 * that is absent leaves its field as it was, so a partial record can be loaded over the current
 * one. Times travel as round-trip text, and a value of the wrong kind throws.
 */
#include "events/duel/mob_wars_data.h"

namespace events {

namespace {

using nlohmann::ordered_json;

std::string TimeText(foundation::LocalDateTime t) { return foundation::ToRoundTripString(t); }
foundation::LocalDateTime ReadTime(const ordered_json& j) {
  if (!j.is_string()) throw std::invalid_argument("expected a date-time text, found " + j.dump());
  if (auto t = foundation::ParseDateTime(j.get<std::string>())) return *t;
  throw std::invalid_argument("not a date-time: " + j.dump());
}
std::string ReadText(const ordered_json& j) {
  if (!j.is_string()) throw std::invalid_argument("expected a text, found " + j.dump());
  return j.get<std::string>();
}

}  // namespace

const foundation::RecordType& MobWarsData::GetRecordType() const { return foundation::RecordTypeOf<MobWarsData>(); }

ordered_json MobWarsData::ToJson() const {
  ordered_json j;
  j["m_Wins"] = m_Wins;
  j["m_Points"] = m_Points;
  if (WarState_) {
    // Enums are saved as their numbers, so renumbering them would change the meaning of existing
    // saves.
    j["WarState"] = {{"State", static_cast<std::int32_t>(WarState_->State)},
                     {"SecondsToStart", WarState_->SecondsToStart},
                     {"SecondsToEnd", WarState_->SecondsToEnd},
                     {"StarTime", TimeText(WarState_->StarTime)},
                     {"EndTime", TimeText(WarState_->EndTime)}};
  } else {
    j["WarState"] = nullptr;
  }
  if (CurrentRival_) {
    j["CurrentRival"] = {{"UserId", CurrentRival_->UserId},
                         {"Name", CurrentRival_->Name},
                         {"AvatarId", CurrentRival_->AvatarId},
                         {"CountryCode", CurrentRival_->CountryCode}};
  } else {
    j["CurrentRival"] = nullptr;
  }
  j["Team"] = static_cast<std::int32_t>(Team);
  j["MatchMakingTime"] = TimeText(MatchMakingTime_);
  return j;
}

void MobWarsData::PopulateFromJson(const ordered_json& j) {
  if (auto it = j.find("m_Wins"); it != j.end()) m_Wins = foundation::ReadInt32(*it);
  if (auto it = j.find("m_Points"); it != j.end()) m_Points = foundation::ReadInt32(*it);
  if (auto it = j.find("WarState"); it != j.end()) {
    if (it->is_null()) {
      WarState_.reset();
    } else {
      // Filled in a local first: if a nested key is missing or malformed, the throw leaves the
      // stored war untouched.
      WarState w;
      const auto state = foundation::ReadInt32(it->at("State"));
      // A number outside 0 to 4 falls back to NoEvent: 3 loads as Joined, 7 as NoEvent.
      w.State = state >= 0 && state <= 4 ? static_cast<EEventState>(state) : EEventState::NoEvent;
      w.SecondsToStart = foundation::ReadInt32(it->at("SecondsToStart"));
      w.SecondsToEnd = foundation::ReadInt32(it->at("SecondsToEnd"));
      w.StarTime = ReadTime(it->at("StarTime"));
      w.EndTime = ReadTime(it->at("EndTime"));
      WarState_ = w;
    }
  }
  if (auto it = j.find("CurrentRival"); it != j.end()) {
    if (it->is_null()) {
      CurrentRival_.reset();
    } else {
      CurrentRival_ = MobWarsRival{ReadText(it->at("UserId")), ReadText(it->at("Name")),
                                   ReadText(it->at("AvatarId")), ReadText(it->at("CountryCode"))};
    }
  }
  // Only 1 means Blue; every other number loads as Red.
  if (auto it = j.find("Team"); it != j.end()) Team = foundation::ReadInt32(*it) == 1 ? ETeam::Blue : ETeam::Red;
  if (auto it = j.find("MatchMakingTime"); it != j.end()) MatchMakingTime_ = ReadTime(*it);
}

}  // namespace events
