/*
 * Turns an end reason into text for the logs; an unlisted value gives "?".
 */
#include "level/states/game_play_data.h"

namespace level {

const char* ToString(EndGameReason reason) {
  switch (reason) {
    case EndGameReason::Success: return "Success";
    case EndGameReason::Fail: return "Fail";
    case EndGameReason::GoHome: return "GoHome";
  }
  return "?";
}

}  // namespace level
