#pragma once
// The match of the level about to be played: made when matchmaking starts, read by the round
// once matchmaking has finished.

#include "engine/event.h"
#include "level/game_mode.h"
#include "online/match.h"

namespace online {

class IMatchMaker {
 public:
  virtual ~IMatchMaker() = default;
  // A new match of that mode with `rivalCount` rivals (none in a bonus level, two in a
  // multi-faction level, one otherwise); it becomes the current match and OnMatchMakerSetup is
  // raised with it.
  virtual const Match& CreateMatch(level::GameMode gameMode, int rivalCount) = 0;
  // The last match made; an empty normal match before the first.
  virtual const Match& CurrentMatch() const = 0;

  engine::Event<void(const Match&)> OnMatchMakerSetup;
};

}  // namespace online
