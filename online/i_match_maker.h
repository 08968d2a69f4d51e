#pragma once
// The match of the level about to be played: made when matchmaking starts, read by the round
// once matchmaking has finished.

#include "engine/event.h"
#include "game/progress/game_mode.h"
#include "game/progress/match.h"

namespace online {

class IMatchMaker {
 public:
  virtual ~IMatchMaker() = default;
  // A new match of that mode with `rivalCount` rivals (none in a bonus level, two in a
  // multi-faction level, one otherwise); it becomes the current match and OnMatchMakerSetup is
  // raised with it.
  virtual const game::Match& CreateMatch(game::GameMode gameMode, int rivalCount) = 0;
  // The last match made; an empty normal match before the first.
  virtual const game::Match& CurrentMatch() const = 0;

  engine::Event<void(const game::Match&)> OnMatchMakerSetup;
};

}  // namespace online
