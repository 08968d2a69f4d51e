#pragma once
// Team colour tables of unit sprites and team-owned structures, indexed by team id 0, 1, 2.

#include <vector>

#include "battle/core/unit_types.h"
#include "engine/ui/color.h"

namespace battle {

struct TeamColor {
  engine::Color Unit;
  engine::Color Giant;
  engine::Color Stronger;
  engine::Color Zombie;
  engine::Color Building;
};

class UnitsVisual2dData {
 public:
  std::vector<TeamColor> team_colors;

  // NORMAL -> Unit, GIANT -> Giant, STRONGER -> Stronger, ZOMBIE -> Zombie, any other type
  // black. A team without an entry is a designer error: logged, and white answers.
  engine::Color GetTeamColor(int teamId, UnitType unitType) const;
  engine::Color GetBuildingTeamColor(int teamId) const;

 private:
  const TeamColor* Entry(int teamId) const;
};

}  // namespace battle
