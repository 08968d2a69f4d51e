/*
 * The options hold no state of their own. The override switch is a field of the cheat
 * configuration, unlocks, clearing and level-ups are forwarded to the cheat interface of the
 * collection manager, and a random duplicate goes through its normal interface.
 */
#include "collection/armory_cheats.h"

#include "collection/armory_configuration.h"
#include "collection/i_armory_manager.h"
#include "collection/i_cheat_armory_manager.h"
#include "engine/log/log.h"
#include "foundation/utils/list_extensions.h"

namespace collection {

bool ArmoryCheats::ForceCheatConfig() const { return m_CheatConfiguration->m_ShouldOverrideQuorinTune; }

// ArmoryConfigurationProvider tests this flag at each GetConfig call, so its next answer follows
// the change; an ArmoryData already built keeps the champion switch it was given.
void ArmoryCheats::SetForceCheatConfig(bool value) {
  m_CheatConfiguration->m_ShouldOverrideQuorinTune = value;
}

void ArmoryCheats::UnlockAllCannons() { m_CHEATAmoryManager->CHEAT_UnlockAllCardsByType(game::CardType::Cannon); }
void ArmoryCheats::UnlockAllMobs() { m_CHEATAmoryManager->CHEAT_UnlockAllCardsByType(game::CardType::Mob); }
void ArmoryCheats::UnlockAllChampions() {
  m_CHEATAmoryManager->CHEAT_UnlockAllCardsByType(game::CardType::Champion);
}
void ArmoryCheats::ClearAllCards() { m_CHEATAmoryManager->CHEAT_ClearAllCards(); }
void ArmoryCheats::LevelUpAllCardToMaxLevel() { m_CHEATAmoryManager->CHEAT_LevelUpAllCardToMaxLevel(); }
void ArmoryCheats::LevelUpEquippedCardsToMaxLevel() {
  m_CHEATAmoryManager->CHEAT_LevelUpEquippedCardsToMaxLevel();
}
void ArmoryCheats::LevelUpLastCard() { m_CHEATAmoryManager->CHEAT_LevelUpLastCard(); }

bool ArmoryCheats::AddRandom(game::CardType type) {
  // Two tests are needed on the result: the draw itself may be empty, and a drawn entry may be a
  // null card.
  auto card = foundation::GetRandomValue(m_ArmoryManager->GetUnlockedCards(type), *m_Random);
  if (!card || !*card) {
    engine::log::Warning("No unlocked {} card to add a duplicate of", game::CardTypeName(type));
    return false;
  }
  m_ArmoryManager->AddCards((*card)->Id(), 1, game::CardCollectionSource::Cheating);
  return true;
}

}  // namespace collection
