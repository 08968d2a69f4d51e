/*
 * Names the game modes, each pinned to an explicit integer value.
 */
#pragma once

namespace level {

enum class GameMode : int { Normal = 0, Multifaction = 1, Bonus = 2, Boss = 3, AI = 4 };

}  // namespace level
