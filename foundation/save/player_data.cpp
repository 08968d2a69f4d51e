/*
 * Converts the player record to and from JSON, resets it to a new player's values and merges two
 * copies of it. Merging, reading stored text and correcting negative coins all go through the
 * setters, so each assignment also calls Save; InitFromDefaults writes the fields directly. ToJson
 * and PopulateFromJson must use the same key strings, or a value written by one is skipped by the
 * other.
 */
#include "foundation/save/player_data.h"

#include <algorithm>
#include <climits>
#include <stdexcept>

#include "foundation/tracking/i_economy_tracking.h"

namespace foundation {

void PlayerData::MergeWith(BaseData& other) {
  // A record of another type is rejected before any field changes; the other record is only read.
  auto* o = dynamic_cast<PlayerData*>(&other);
  if (!o) throw std::invalid_argument("PlayerData can only merge with PlayerData");
  SetCoins(std::max(m_Coins, o->m_Coins));
  SetLevel(std::max(m_Level, o->m_Level));
  SetBonusLevel(std::max(m_BonusLevel, o->m_BonusLevel));
  SetExoticLevel(std::max(m_ExoticLevel, o->m_ExoticLevel));
  SetStars(std::max(m_Stars, o->m_Stars));
  // The flag stays true only when both copies have it true; true merged with false gives false.
  SetIsFTUE(m_Ftue && o->m_Ftue);
  SetChargeSpeedPercentageLevel(
      std::max(m_ChargeSpeedPercentageLevel, o->m_ChargeSpeedPercentageLevel));
}

// A negative coin count is replaced by its positive counterpart, so -250 becomes 250.
void PlayerData::OnLoaded() {
  if (m_Coins >= 0) return;
  // The smallest int has no positive counterpart; it becomes the largest.
  SetCoins(m_Coins == INT_MIN ? INT_MAX : -m_Coins);
}

void PlayerData::InitFromDefaults() {
  m_Coins = kStartingCoins;
  m_Level = 0;
  m_BonusLevel = 0;
  m_ExoticLevel = 0;
  m_Stars = 0;
  m_Ftue = true;
  m_ChargeSpeedPercentageLevel = 0;
  // The tracker may be null, in which case nothing is reported.
  if (m_EconomyTracking) m_EconomyTracking->TrackCoinsSeeding(kStartingCoins);
}

nlohmann::ordered_json PlayerData::ToJson() const {
  return nlohmann::ordered_json{{"Coins", m_Coins},
                                {"Level", m_Level},
                                {"BonusLevel", m_BonusLevel},
                                {"ExoticLevel", m_ExoticLevel},
                                {"Stars", m_Stars},
                                {"IsFTUE", m_Ftue},
                                {"ChargeSpeedPercentageLevel", m_ChargeSpeedPercentageLevel}};
}

void PlayerData::PopulateFromJson(const nlohmann::ordered_json& json) {
  // In the order the keys appear, through the setters, as the stored text is read.
  for (auto it = json.begin(); it != json.end(); ++it) {
    // Unknown keys are skipped, and a field whose key is absent keeps its current value.
    const std::string& key = it.key();
    if (key == "Coins")
      SetCoins(ReadInt32(*it));
    else if (key == "Level")
      SetLevel(ReadInt32(*it));
    else if (key == "BonusLevel")
      SetBonusLevel(ReadInt32(*it));
    else if (key == "ExoticLevel")
      SetExoticLevel(ReadInt32(*it));
    else if (key == "Stars")
      SetStars(ReadInt32(*it));
    else if (key == "IsFTUE")
      SetIsFTUE(ReadBool(*it));
    else if (key == "ChargeSpeedPercentageLevel")
      SetChargeSpeedPercentageLevel(ReadInt32(*it));
  }
}

}  // namespace foundation
