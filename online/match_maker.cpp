#include "online/match_maker.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "foundation/utils/random_source.h"

namespace online {

namespace {

constexpr std::array<std::string_view, 12> kRivalNames{
    "Brenna", "Tovik", "Marlo", "Quessa", "Ildor", "Sanne",
    "Pavro", "Yelka", "Droum", "Feyla", "Corvin", "Ottla"};

}  // namespace

const Match& MatchMaker::CreateMatch(level::GameMode gameMode, int rivalCount) {
  if (rivalCount < 0) {
    engine::log::Error("MatchMaker: {} rivals asked for; the match has none", rivalCount);
    rivalCount = 0;
  }
  Match match;
  match.GameMode = gameMode;
  for (int i = 0; i < rivalCount; ++i) {
    const int name = m_Random ? m_Random->Range(0, static_cast<int>(kRivalNames.size())) : 0;
    const int number = m_Random ? m_Random->Range(100, 1000) : 100;
    StarRankDioramaProgressPlayerProfile rival;
    rival.UserProfile.Name = fmt::format("{}{}", kRivalNames[static_cast<std::size_t>(name)], number);
    match.Rivals.push_back(std::move(rival));
  }
  m_CurrentMatch = std::move(match);
  return m_CurrentMatch;
}

}  // namespace online
