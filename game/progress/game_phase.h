/*
 * Numbers the game's phases and a level's sub-phases; zero means MAIN_MENU in one, NONE in the
 * other.
 */
#pragma once

namespace game {

enum class GamePhase : int {
  MAIN_MENU = 0,
  GAME = 1,
  SUCCESS = 2,
  FAILURE = 3,
  MATCHMAKING = 4,
  NONE = 5,
  PRE_FAILURE = 6,
};

enum class GameSubPhase : int {
  NONE = 0,
  ROUND_PLAY = 1,
  ROUND_TRANSITION = 2,
  ROUND_CELEBRATION = 3,
  ULTIMATE = 4,
};

}  // namespace game
