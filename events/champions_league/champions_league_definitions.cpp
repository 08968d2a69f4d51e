/*
 * Reads the league looks from JSON and finds the look for a league id, which is simply a position
 * in the loaded list. Both halves are tolerant: unusable input leaves defaults in place, and a
 * lookup outside the list still returns a usable reference. That reference points into this
 * object, so it must not outlive it or a change of the list.
 */
#include "events/champions_league/champions_league_definitions.h"

#include "engine/log/log.h"

namespace events {

const ChampionsLeagueRankConfig& ChampionsLeagueDefinitions::GetLeagueRankConfig(
    std::int32_t leagueId) const {
  const auto count = static_cast<std::int64_t>(m_ChampionsLeagueRankConfigs.size());
  if (leagueId >= 0 && leagueId < count) return m_ChampionsLeagueRankConfigs[static_cast<std::size_t>(leagueId)];
  // One flag covers all unknown ids, so screens that ask repeatedly do not flood the log.
  if (!m_ReportedUnknownLeague) {
    m_ReportedUnknownLeague = true;
    engine::log::Warning("Champions league: no look configured for league {} ({} configured); the nearest is used",
                         leagueId, count);
  }
  // Must come before the next line, since front and back are undefined on an empty list. With 5
  // looks, id 7 takes index 4 and id -2 takes index 0.
  if (count == 0) return m_Blank;
  return leagueId < 0 ? m_ChampionsLeagueRankConfigs.front() : m_ChampionsLeagueRankConfigs.back();
}

ChampionsLeagueDefinitions ChampionsLeagueDefinitions::FromJson(const nlohmann::json& json) {
  ChampionsLeagueDefinitions d;
  if (!json.is_object()) return d;
  // Only JSON integers count: 20 replaces the default, while 20.0 or "20" leaves it.
  auto readInt = [&json](const char* key, std::int32_t& value) {
    if (auto it = json.find(key); it != json.end() && it->is_number_integer()) {
      value = it->get<std::int32_t>();
    }
  };
  readInt("m_SyncAheadPlayersCount", d.m_SyncAheadPlayersCount);
  readInt("m_SyncBehindPlayersCount", d.m_SyncBehindPlayersCount);
  if (auto it = json.find("m_ChampionsLeagueRankConfigs"); it != json.end() && it->is_array()) {
    for (const nlohmann::json& e : *it) {
      if (!e.is_object()) {
        engine::log::Warning("Champions league: a league look that is not an object is skipped");
        continue;
      }
      ChampionsLeagueRankConfig c;
      auto text = [&e](const char* key, std::string& value) {
        if (auto f = e.find(key); f != e.end() && f->is_string()) value = f->get<std::string>();
      };
      text("m_NameKey", c.m_NameKey);
      text("m_IconCup", c.m_IconCup);
      text("m_IconBig", c.m_IconBig);
      text("m_IconSmall", c.m_IconSmall);
      text("m_ProfileWidgetBackground", c.m_ProfileWidgetBackground);
      text("m_Slider", c.m_Slider);
      // Every element is checked before the conversion, because get<float> throws on a non-number.
      // Three elements, or a string among four, keep the default white.
      if (auto f = e.find("m_TextColor"); f != e.end() && f->is_array() && f->size() == 4) {
        bool numbers = true;
        for (const auto& v : *f) numbers = numbers && v.is_number();
        if (numbers) {
          c.m_TextColor = {(*f)[0].get<float>(), (*f)[1].get<float>(), (*f)[2].get<float>(),
                           (*f)[3].get<float>()};
        }
      }
      // An object without usable fields is still added with its defaults, so it holds its place in
      // the id order.
      d.m_ChampionsLeagueRankConfigs.push_back(std::move(c));
    }
  }
  return d;
}

}  // namespace events
