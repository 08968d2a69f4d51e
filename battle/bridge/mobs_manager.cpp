/*
 * Chooses which mob and level each side plays and computes their parameters from the shared
 * configurations. Setting up a match stores the result, which CurrentConfigurations then returns
 * until the next setup. Missing cards lead to the default mob, so a match always gets both sides
 * filled in.
 */
#include "battle/bridge/mobs_manager.h"

#include <memory>

#include "collection/i_armory_manager.h"
#include "collection/i_mob_quorin_tune_overrides.h"
#include "engine/log/log.h"
#include "game/progress/i_progression_manager.h"
#include "game/progress/match.h"

namespace battle {

// Only pointers are kept, so the configurations, the armory and the progression manager must
// outlive this object.
MobsManager::MobsManager(const MobsConfigs& mobsConfigs,
                         const collection::IArmoryManager* armoryManager,
                         const game::IProgressionManager& progressionManager)
    : m_MobsConfigs(&mobsConfigs),
      m_ArmoryManager(armoryManager),
      m_ProgressionManager(&progressionManager) {}

MobParameters MobsManager::DefaultMobParameters() const {
  const MobConfig* config = m_MobsConfigs->DefaultMob();
  return config ? config->GetMobParameters(1) : MobParameters();
}

MobParameters MobsManager::GetMobParameters(int mobId, int level) const {
  const MobConfig* config = m_MobsConfigs->GetConfig(mobId);
  // A null configuration means an empty list, and default-constructed parameters are returned. An
  // unknown id gets the first configuration instead, computed at the level asked for.
  return config ? config->GetMobParameters(level) : MobParameters();
}

GameplayMobsConfiguration MobsManager::SetupMobConfigForMatch(const game::Match& match) {
  GameplayMobsConfiguration result;
  // During first-time play both sides get the default mob at level 1, and neither the armory nor
  // the rivals are looked at.
  if (m_ProgressionManager->IsFTUE()) {
    result.AllyMobParameters = DefaultMobParameters();
    result.EnemyMobParameters = DefaultMobParameters();
  } else {
    const game::ICardData* selected =
        m_ArmoryManager ? m_ArmoryManager->GetSelectedCard(game::CardType::Mob) : nullptr;
    if (selected) {
      result.AllyMobParameters = GetMobParameters(selected->ReferenceId(), selected->Level());
    } else {
      engine::log::Error("No mob card is selected; the default mob is used for the player");
      result.AllyMobParameters = DefaultMobParameters();
    }
    // Only the first rival counts; the cards of further rivals have no influence on the enemy's
    // mob.
    const game::ICardData* rivalCard =
        match.Rivals.empty() ? nullptr : match.Rivals.front().GameplayArmoryData.MobCardData.get();
    if (rivalCard) {
      result.EnemyMobParameters = GetMobParameters(rivalCard->ReferenceId(), rivalCard->Level());
    } else {
      // A match without rivals is an ordinary case and stays silent; only a rival lacking a card
      // is worth a warning.
      if (!match.Rivals.empty()) {
        engine::log::Warning("The first rival has no mob card; the default mob is used");
      }
      result.EnemyMobParameters = DefaultMobParameters();
    }
  }
  m_CurrentMatchMobsConfiguration = result;
  return result;
}

std::unique_ptr<MobsManager> CreateMobsManager(MobsConfigs& mobsConfigs,
                                               const collection::IArmoryManager* armoryManager,
                                               const game::IProgressionManager& progressionManager,
                                               const collection::IMobQuorinTuneOverrides* tuning) {
  // The manager computes from the configurations at each call instead of copying them, so what is
  // written here reaches all its results.
  if (tuning) mobsConfigs.OverrideQT(tuning->LoadMobOverrideParameters());
  return std::make_unique<MobsManager>(mobsConfigs, armoryManager, progressionManager);
}

}  // namespace battle
