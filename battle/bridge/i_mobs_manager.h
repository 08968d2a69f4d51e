#pragma once
// The mob statistics of the current match and of any mob card at any level.

#include "battle/core/unit_data.h"

namespace game {
struct Match;
}  // namespace game

namespace battle {

class IMobsManager {
 public:
  virtual ~IMobsManager() = default;
  // The configuration of the last SetupMobConfigForMatch (empty parameters before the first).
  virtual const GameplayMobsConfiguration& CurrentConfigurations() const = 0;
  virtual MobParameters GetMobParameters(int mobId, int level) const = 0;
  virtual GameplayMobsConfiguration SetupMobConfigForMatch(const game::Match& match) = 0;
};

}  // namespace battle
