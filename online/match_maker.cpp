/*
 * Builds a level's match from a game mode and a rival count, keeps it as the current match and
 * announces it. Server PvP fills the first slot when that feature is enabled; the other slots come
 * from the rivals generator or, without one, from the name list below. The match is built in a
 * local and moved into the member before the event fires, so a listener that asks for CurrentMatch
 * gets the new one.
 */
#include "online/match_maker.h"

#include <array>
#include <string_view>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "foundation/utils/random_source.h"
#include "online/i_true_pvp_manager.h"
#include "online/rivals_generator.h"

namespace online {

namespace {

constexpr std::array<std::string_view, 12> kRivalNames{
    "Brenna", "Tovik", "Marlo", "Quessa", "Ildor", "Sanne",
    "Pavro", "Yelka", "Droum", "Feyla", "Corvin", "Ottla"};

}  // namespace

game::StarRankDioramaProgressPlayerProfile MatchMaker::GeneratedRival() {
  if (m_Rivals) return m_Rivals->GetRandomDioramaProgressRival();
  // The index is used unchecked, so Range has to exclude its upper end: with 12 names, 12 would
  // lie past the last one.
  const int name = m_Random ? m_Random->Range(0, static_cast<int>(kRivalNames.size())) : 0;
  const int number = m_Random ? m_Random->Range(100, 1000) : 100;
  game::StarRankDioramaProgressPlayerProfile rival;
  rival.UserProfile.Name = fmt::format("{}{}", kRivalNames[static_cast<std::size_t>(name)], number);
  return rival;
}

const game::Match& MatchMaker::CreateMatch(game::GameMode gameMode, int rivalCount) {
  if (rivalCount < 0) {
    engine::log::Error("MatchMaker: {} rivals asked for; the match has none", rivalCount);
    rivalCount = 0;
  }
  game::Match match;
  match.GameMode = gameMode;
  ITruePvpManager* pvp = m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled() ? m_TruePvpManager : nullptr;
  const TruePvpGameplayAttackData* attack = pvp ? pvp->PvpAttackData() : nullptr;
  if (rivalCount > 0 && attack && attack->AttackType != TruePvpAttackType::RandomBattle) {
    // The attacked player, under the name the server gave; further slots stay empty.
    match.Rivals.resize(static_cast<std::size_t>(rivalCount));
    match.Rivals[0] = attack->RivalData;
  } else {
    for (int i = 0; i < rivalCount; ++i) {
      if (i == 0 && pvp) {
        match.Rivals.push_back(pvp->HasNextOpponent() ? pvp->PopNextOpponent() : pvp->GenerateOfflineOpponent());
      } else {
        match.Rivals.push_back(GeneratedRival());
      }
    }
    if (m_EquipName) {
      for (game::StarRankDioramaProgressPlayerProfile& rival : match.Rivals) {
        rival.UserProfile.Name = m_EquipName(rival.UserProfile.Name);
      }
      // Only slot 0 can come from the PvP manager, so only its mapped name is handed back;
      // otherwise the manager and the match could name the opponent differently.
      if (pvp && !match.Rivals.empty()) pvp->RenameOpponent(match.Rivals.front().UserProfile.Name);
    }
  }
  m_CurrentMatch = std::move(match);
  OnMatchMakerSetup(m_CurrentMatch);
  return m_CurrentMatch;
}

}  // namespace online
