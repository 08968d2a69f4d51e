#pragma once
// The card enumerations every subsystem may name.

namespace game {

enum class CardType : int { None = -1, Cannon = 0, Mob = 1, Champion = 2 };

// Why a card was unlocked (travels with the unlock event).
enum class ECardUnlockReason : int { Purchased = 0, UnlockByDiorama = 1, Cheat = 2, DataMigration = 3 };

// Where duplicate cards came from, as economy analytics report it.
enum class CardCollectionSource : int {
  EndLevelSequence = 0,
  ArmoryRv = 1,
  SeedingFromMigratingFromRandomCardToStackableSystem = 2,
  Iap = 3,
  Cheating = 4,
  Season = 5,
};

inline const char* CardTypeName(CardType type) {
  switch (type) {
    case CardType::None: return "None";
    case CardType::Cannon: return "Cannon";
    case CardType::Mob: return "Mob";
    case CardType::Champion: return "Champion";
  }
  return "Unknown";
}

}  // namespace game
