/*
 * Limits enemy giants to one live flag per team and picks the avatar a flag shows. TryTake and
 * GiveBack move a per-team count between 0 and 1, and Refresh reads the current match through the
 * match maker, which has to be supplied before Start for the first avatar to appear.
 */
#include "battle/defence/giant_flag_controller.h"

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "game/progress/game_mode.h"
#include "game/progress/match.h"
#include "online/i_match_maker.h"

namespace battle {

bool GiantFlags::TryTake(int teamId) {
  if (teamId <= 0 || teamId >= kTeams) return false;
  int& alive = m_FlagsAmount[static_cast<std::size_t>(teamId)];
  if (alive > 0) return false;
  ++alive;
  return true;
}

void GiantFlags::GiveBack(int teamId) {
  if (teamId <= 0 || teamId >= kTeams) return;
  int& alive = m_FlagsAmount[static_cast<std::size_t>(teamId)];
  if (alive > 0) --alive;
}

int GiantFlags::Alive(int teamId) const {
  return teamId >= 0 && teamId < kTeams ? m_FlagsAmount[static_cast<std::size_t>(teamId)] : 0;
}

void GiantFlagController::Inject(engine::di::Container& container) {
  if (!m_MatchMaker) m_MatchMaker = &container.Resolve<online::IMatchMaker>();
}

void GiantFlagController::Start() {
  Refresh();
}

void GiantFlagController::Refresh() {
  if (!m_MatchMaker) return;
  const game::Match& match = m_MatchMaker->CurrentMatch();
  if (match.GameMode == game::GameMode::Boss) {
    GetGameObject().SetActive(false);
    return;
  }
  // Rivals leaves out the player's own team, so team 1 reads Rivals[0] and team 2 reads Rivals[1];
  // team 0 gives -1 and stops at the next check.
  const int rival = TeamId - 1;
  // A level played without a match (the first-time levels) has no rival: the flag stays blank.
  if (rival < 0 || rival >= static_cast<int>(match.Rivals.size())) return;
  m_PlayerProfileFlag = match.Rivals[static_cast<std::size_t>(rival)].UserProfile.Avatar;
}

}  // namespace battle
