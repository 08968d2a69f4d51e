/*
 * Both colour lookups go through one bounds check, which turns a team id into a table entry or
 * logs and gives null, and each falls back to white on null.
 */
#include "battle/bridge/units_visual_2d_data.h"

#include "engine/log/log.h"

namespace battle {

const TeamColor* UnitsVisual2dData::Entry(int teamId) const {
  // With three entries, ids 0 to 2 pass; -1 and 3 are refused.
  if (teamId < 0 || static_cast<std::size_t>(teamId) >= team_colors.size()) {
    engine::log::Error("UnitsVisual2dData has no colours for team {}", teamId);
    return nullptr;
  }
  // The pointer holds only until team_colors is resized.
  return &team_colors[static_cast<std::size_t>(teamId)];
}

engine::Color UnitsVisual2dData::GetTeamColor(int teamId, UnitType unitType) const {
  const TeamColor* e = Entry(teamId);
  if (!e) return engine::Color::White();
  switch (unitType) {
    case UnitType::NORMAL:
      return e->Unit;
    case UnitType::GIANT:
      return e->Giant;
    case UnitType::STRONGER:
      return e->Stronger;
    case UnitType::ZOMBIE:
      return e->Zombie;
    default:
      return engine::Color::Black();
  }
}

engine::Color UnitsVisual2dData::GetBuildingTeamColor(int teamId) const {
  const TeamColor* e = Entry(teamId);
  return e ? e->Building : engine::Color::White();
}

}  // namespace battle
