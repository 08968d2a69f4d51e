/*
 * Chooses the ally champion for a match and counts kills towards the ultimate. Setup goes from the
 * selected card to its configuration and on to the parameters at the card's level; where a link is
 * absent, a giant takes over. The kill count is separate: a new setup leaves it alone, and
 * OnUltimateUsed clears it.
 */
#include "battle/champions/champions_manager.h"

#include "collection/i_armory_manager.h"
#include "engine/log/log.h"

namespace battle {

ChampionsManager::ChampionsManager(const ChampionsConfigs& championsConfigs,
                                   const collection::IArmoryManager* armoryManager)
    : m_ChampionsConfigs(&championsConfigs), m_ArmoryManager(armoryManager) {}

GameplayChampionsConfiguration ChampionsManager::SetupChampionsConfigForMatch(
    const game::Match&, const GameplayMobsConfiguration& mobsConfiguration) {
  m_CurrentConfig = GameplayChampionsConfiguration{AllyChampion(mobsConfiguration)};
  const ChampionParameters& p = m_CurrentConfig.AllyChampionParameters;
  if (p.IsGiant && p.TemplateLink.empty()) {
    engine::log::Info("Champion: none this match; a giant takes its place");
  } else {
    engine::log::Info("Champion: {} level {}{}", p.IsGiant ? "giant" : p.TemplateLink, p.Level,
                      p.HasUltimate ? " with its ultimate" : "");
  }
  return m_CurrentConfig;
}

ChampionParameters ChampionsManager::AllyChampion(const GameplayMobsConfiguration& mobs) const {
  using game::CardType;
  const game::ICardData* card =
      m_ArmoryManager && m_ArmoryManager->IsCardTypeAvailable(CardType::Champion)
          ? m_ArmoryManager->GetSelectedCard(CardType::Champion)
          : nullptr;
  if (card) {
    if (const ChampionConfig* config = m_ChampionsConfigs->GetConfig(card->ReferenceId())) {
      return config->GetChampionParameters(card->Level());
    }
  }
  // The giant's real statistics are the mob parameters passed on the next line; the zeros only
  // fill the unit part, and both template names stay empty.
  UnitParameters none(0, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0, 0);
  return ChampionParameters(none, {}, {}, true, mobs.AllyMobParameters, false);
}

ChampionParameters ChampionsManager::GetChampionParameters(int championId, int level) const {
  const ChampionConfig* config = m_ChampionsConfigs->GetConfig(championId);
  return config ? config->GetChampionParameters(level) : ChampionParameters();
}

bool ChampionsManager::AreUltimatesEnabled() const {
  return m_ArmoryManager && m_ArmoryManager->CanChampionsUseUltimate();
}

float ChampionsManager::UltimateProgress() const {
  // A full bar is returned as exactly 1, not as a product. Below that, 20 kills give 20 * 0.025 =
  // 0.5.
  if (m_Kills >= kKillsForUltimate) return 1.0f;
  return static_cast<float>(m_Kills) * UltimateIncreasePerUnit;
}

void ChampionsManager::OnUnitKilledByChampion() {
  if (m_Kills < kKillsForUltimate) {
    ++m_Kills;
    if (m_Kills == kKillsForUltimate) engine::log::Info("Ultimate ready");
  }
  // Sent for kills past the fortieth too, with the value staying at 1.
  OnUltimateProgressed.Invoke(UltimateProgress());
}

}  // namespace battle
