/*
 * Assembles the configuration of one round in two steps that must run in order. CreateRound makes
 * the object with the level's chunks, and UpdateRoundAfterMatchmaking then fills in what depends
 * on the selected cards and the current match. The collaborators are optional pointers; a missing
 * one skips its part or leads to a fallback. A cheat round is held apart from the built one and is
 * never changed by these steps.
 */
#include "level/states/round_manager.h"

#include "collection/i_armory_manager.h"
#include "engine/log/log.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_cannon_manager.h"
#include "level/i_flow_difficulty.h"
#include "level/i_level_manager.h"
#include "online/i_match_maker.h"

namespace level {

RoundManager::RoundManager(ILevelManager* levelManager, collection::IArmoryManager* armory,
                           ICannonManager* cannons, battle::IMobsManager* mobs,
                           IFlowDifficulty* flowDifficulty, online::IMatchMaker* matchMaker,
                           battle::IChampionsManager* champions)
    : m_LevelManager(levelManager),
      m_Armory(armory),
      m_Cannons(cannons),
      m_Mobs(mobs),
      m_FlowDifficulty(flowDifficulty),
      m_MatchMaker(matchMaker),
      m_Champions(champions) {}

// The cheat round wins while it is set, and clearing it brings the built round back. The manager
// keeps ownership, so the pointer is valid only until that round is replaced.
GameplayRoundConfig* RoundManager::CurrentRound() {
  return m_CheatRound ? m_CheatRound.get() : m_CurrentRound.get();
}

void RoundManager::CreateRound() {
  auto round = std::make_unique<GameplayRoundConfig>();
  if (m_LevelManager) {
    round->LevelConfig = m_LevelManager->CreateLevelConfig();
  } else {
    engine::log::Error("RoundManager: no level manager; the round has no chunks");
  }
  m_CurrentRound = std::move(round);
}

void RoundManager::UpdateRoundAfterMatchmaking() {
  // This is the built round even while a cheat round is set, so the cheat round keeps its own
  // values.
  GameplayRoundConfig* round = m_CurrentRound.get();
  if (!round) {
    engine::log::Error("RoundManager: the round is updated before it was created");
    return;
  }
  if (m_FlowDifficulty) round->FlowDifficultyMultiplier = m_FlowDifficulty->GetMultiplier();

  const game::ICardData* card =
      m_Armory ? m_Armory->GetSelectedCard(game::CardType::Cannon) : nullptr;
  if (m_Armory) {
    const game::ICardData* mob = m_Armory->GetSelectedCard(game::CardType::Mob);
    engine::log::Info("Level cards: cannon card {} ({}) level {}, mob card {} ({}) level {}",
                      card ? card->Id() : -1, card ? card->CardNameKey() : "none",
                      card ? card->Level() : 0, mob ? mob->Id() : -1,
                      mob ? mob->CardNameKey() : "none", mob ? mob->Level() : 0);
  }
  // Reset first, so a second call without a usable card does not keep the factor of the first.
  round->PlayerCannonDifficultyFactor = 0.0f;
  if (m_Cannons && card) {
    if (card->MaxLevel() > 0) {
      round->PlayerCannonDifficultyFactor =
          m_Cannons->GetCannonDifficultyAddition(card->Level(), card->MaxLevel());
    } else {
      engine::log::Error("RoundManager: cannon card {} has a maximum level of {}; no difficulty "
                         "addition", card->Id(), card->MaxLevel());
    }
    // Fetched even when the maximum level was unusable; only the factor then stays at 0.
    round->CannonConfig = m_Cannons->GetCannon(card->ReferenceId(), card->Level());
  } else if (m_Cannons) {
    // No card to build from: the level is played with the cannon already equipped.
    engine::log::Warning("RoundManager: no cannon card is selected; the equipped cannon is used");
    round->CannonConfig = m_Cannons->EquippedCannon();
  }

  if (m_Mobs && m_MatchMaker) {
    round->MobsConfiguration = m_Mobs->SetupMobConfigForMatch(m_MatchMaker->CurrentMatch());
  }
  // The mobs must be set up before this point, because the champion setup receives their
  // configuration and the fallback copies the ally mob from it. The fallback is also taken when
  // there is no match maker.
  if (m_Champions && m_MatchMaker) {
    round->ChampionsConfig = m_Champions->SetupChampionsConfigForMatch(m_MatchMaker->CurrentMatch(),
                                                                       round->MobsConfiguration);
  } else {
    // No champion feature in this build: the ally mob's giant takes the champion's place.
    round->ChampionsConfig.AllyChampionParameters.IsGiant = true;
    round->ChampionsConfig.AllyChampionParameters.GiantParameters =
        round->MobsConfiguration.AllyMobParameters;
  }
}

}  // namespace level
