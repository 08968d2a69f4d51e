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

}  // namespace foundation
