#pragma once
// The league's designer data: how many players around the user a sync asks for, and the look
// of each league by league id (0 = lowest). Loaded from the asset "ChampionsLeagueDefinitions".

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/ui/color.h"

namespace events {

struct ChampionsLeagueRankConfig {
  std::string m_NameKey;
  // Sprite names.
  std::string m_IconCup;
  std::string m_IconBig;
  std::string m_IconSmall;
  std::string m_ProfileWidgetBackground;
  std::string m_Slider;
  engine::Color m_TextColor{1, 1, 1, 1};

  const std::string& NameKey() const { return m_NameKey; }
  const std::string& IconCup() const { return m_IconCup; }
  const std::string& IconBig() const { return m_IconBig; }
  const std::string& IconSmall() const { return m_IconSmall; }
  const std::string& Slider() const { return m_Slider; }
};

class ChampionsLeagueDefinitions {
 public:
  std::int32_t m_SyncAheadPlayersCount = 15;
  std::int32_t m_SyncBehindPlayersCount = 15;
  std::vector<ChampionsLeagueRankConfig> m_ChampionsLeagueRankConfigs;

  // The look of a league. A league id the list does not hold (a newer server, a negative id)
  // takes the nearest configured league, and an empty list a blank look, so a reply never
  // breaks a screen; the first such id is logged.
  const ChampionsLeagueRankConfig& GetLeagueRankConfig(std::int32_t leagueId) const;
  const std::vector<ChampionsLeagueRankConfig>& GetAllConfigs() const { return m_ChampionsLeagueRankConfigs; }

  // Fields present in the JSON object replace the defaults; a malformed entry is skipped.
  static ChampionsLeagueDefinitions FromJson(const nlohmann::json& json);

 private:
  ChampionsLeagueRankConfig m_Blank;
  mutable bool m_ReportedUnknownLeague = false;
};

}  // namespace events
