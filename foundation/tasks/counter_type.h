#pragma once
// The kinds of game event a task counts. The value is stored in saved tasks.

namespace foundation {

enum class CounterType : int {
  KillEnemies = 0,
  WinRounds = 1,
  CollectResources = 2,
  CollectShields = 3,
  CollectCoins = 4,
  CollectStars = 5,
  CompleteBaseSegments = 6,
  CompleteBase = 7,
  UpgradeCard = 8,
  CollectCards = 9,
  CompletePiggyRace = 10,
  WinPiggyRace = 11,
  MaxAllCards = 12,
  WinSeason = 13,
};

// A value of the enumeration (a stored number may be anything).
constexpr bool IsDefined(CounterType type) {
  return static_cast<int>(type) >= static_cast<int>(CounterType::KillEnemies) &&
         static_cast<int>(type) <= static_cast<int>(CounterType::WinSeason);
}

}  // namespace foundation
