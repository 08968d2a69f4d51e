#pragma once
// The collection's options of the developer console: the override switch of the tuning, unlocks
// by type, a random duplicate of an unlocked card, and the level-up shortcuts.

#include "game/economy/card_type.h"

namespace foundation {
class IRandomSource;
}

namespace collection {

class ArmoryCheatConfiguration;
class IArmoryManager;
class ICHEATAmoryManager;

class ArmoryCheats {
 public:
  ArmoryCheats(IArmoryManager& armoryManager, ArmoryCheatConfiguration& cheatConfiguration,
               ICHEATAmoryManager& cheatAmoryManager, foundation::IRandomSource& random)
      : m_CheatConfiguration(&cheatConfiguration),
        m_ArmoryManager(&armoryManager),
        m_CHEATAmoryManager(&cheatAmoryManager),
        m_Random(&random) {}

  bool ForceCheatConfig() const;
  void SetForceCheatConfig(bool value);

  void UnlockAllCannons();
  void UnlockAllMobs();
  void UnlockAllChampions();
  // One duplicate of a uniformly drawn unlocked card of the type; false (logged) when the type
  // has no unlocked card.
  bool AddRandomCannon() { return AddRandom(game::CardType::Cannon); }
  bool AddRandomMob() { return AddRandom(game::CardType::Mob); }
  bool AddRandomChampion() { return AddRandom(game::CardType::Champion); }
  void ClearAllCards();
  void LevelUpAllCardToMaxLevel();
  void LevelUpEquippedCardsToMaxLevel();
  void LevelUpLastCard();

 private:
  bool AddRandom(game::CardType type);

  ArmoryCheatConfiguration* m_CheatConfiguration;
  IArmoryManager* m_ArmoryManager;
  ICHEATAmoryManager* m_CHEATAmoryManager;
  foundation::IRandomSource* m_Random;
};

}  // namespace collection
