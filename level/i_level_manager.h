#pragma once
// Level selection as the round and the HUD use it.

#include "level/gameplay_level_config.h"
#include "level/progression_sequence.h"

namespace level {

struct LevelDatas;

class ILevelManager {
 public:
  virtual ~ILevelManager() = default;
  // Plays this level data from now on (the chunk history stays as it is).
  virtual void SetLevelDatas(LevelDatas levelDatas) = 0;
  // The mode of the sequence the player's current progression level belongs to.
  virtual ProgressionSequenceMode GetSequenceMode() const = 0;
  // The level to generate next; a progression level also enters the chunk history.
  virtual GameplayLevelConfig CreateLevelConfig() = 0;
};

}  // namespace level
