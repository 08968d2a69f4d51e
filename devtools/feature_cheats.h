#pragma once
// The debug console's options of the features that keep a small set each: skip tickets
// ("Skipets"), stars ("Stars"), flow difficulty ("FlowDifficulty") and the card collection
// ("Armory"). The program hands each its feature's operations; an option whose operation is
// missing reports that it is not available, and the console shows that.

#include <cstdint>
#include <functional>

#include "devtools/i_cheats_manager.h"
#include "devtools/scoped_debug_option.h"

namespace devtools {

class SkipetsCheats {
 public:
  struct Hooks {
    std::function<void(int)> increment;
    std::function<void(int)> setAmount;
    std::function<void()> showIntroductionPopup;
    std::function<void()> showPacksPopup;
    std::function<void()> resetPopupShownData;
  };
  SkipetsCheats(Hooks hooks, ICheatsManager& cheats);
  SkipetsCheats(const SkipetsCheats&) = delete;
  SkipetsCheats& operator=(const SkipetsCheats&) = delete;

 private:
  Hooks m_Hooks;
  ScopedDebugOption m_Options;
};

// StarsCount reads the stars; writing n adds n stars as a cheat (it does not replace the count).
class StarsCheats {
 public:
  struct Hooks {
    std::function<std::int32_t()> stars;
    std::function<void(std::int32_t)> cheatSetStarsAmount;
  };
  StarsCheats(Hooks hooks, ICheatsManager& cheats);
  StarsCheats(const StarsCheats&) = delete;
  StarsCheats& operator=(const StarsCheats&) = delete;

 private:
  Hooks m_Hooks;
  ScopedDebugOption m_Options;
};

// ConsecutiveWins shows and edits the counter; FlowMultiplier shows the enemy strength factor.
class FlowDifficultyCheats {
 public:
  struct Hooks {
    std::function<int()> consecutiveWins;
    std::function<void(int)> setConsecutiveWins;
    std::function<float()> flowMultiplier;
  };
  FlowDifficultyCheats(Hooks hooks, ICheatsManager& cheats);
  FlowDifficultyCheats(const FlowDifficultyCheats&) = delete;
  FlowDifficultyCheats& operator=(const FlowDifficultyCheats&) = delete;

 private:
  Hooks m_Hooks;
  ScopedDebugOption m_Options;
};

class ArmoryConsoleCheats {
 public:
  struct Hooks {
    std::function<bool()> forceCheatConfig;
    std::function<void(bool)> setForceCheatConfig;
    std::function<void()> unlockAllCannons, unlockAllMobs, unlockAllChampions;
    std::function<void()> addRandomCannon, addRandomMob, addRandomChampion;
    std::function<void()> clearAllCards, levelUpAllCardToMaxLevel, levelUpEquippedCardsToMaxLevel,
        levelUpLastCard;
  };
  ArmoryConsoleCheats(Hooks hooks, ICheatsManager& cheats);
  ArmoryConsoleCheats(const ArmoryConsoleCheats&) = delete;
  ArmoryConsoleCheats& operator=(const ArmoryConsoleCheats&) = delete;

 private:
  Hooks m_Hooks;
  ScopedDebugOption m_Options;
};

}  // namespace devtools
