#pragma once

namespace game {

enum class GameMode : int { Normal = 0, Multifaction = 1, Bonus = 2, Boss = 3, AI = 4 };

// The mode in plain words, for log lines.
constexpr const char* GameModeName(GameMode mode) {
  switch (mode) {
    case GameMode::Normal: return "normal";
    case GameMode::Multifaction: return "multi-faction";
    case GameMode::Bonus: return "bonus";
    case GameMode::Boss: return "boss";
    case GameMode::AI: return "AI";
  }
  return "unknown";
}

}  // namespace game
