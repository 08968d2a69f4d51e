#pragma once
// Sets up the ally champion of each match from the selected champion card, and counts the
// ultimate's progress: every enemy unit a champion's own hit kills adds 1/40 of the bar.
//
// The progress is kept as a whole number of kills, not as a sum of fractions: forty additions
// of 0.025 in 32-bit float stay just below 1, which would show a full bar whose button never
// fires.

#include "battle/champions/champion_config.h"
#include "battle/champions/i_champions_manager.h"

namespace collection {
class IArmoryManager;
}  // namespace collection

namespace battle {

class ChampionsManager final : public IChampionsManager {
 public:
  static constexpr float UltimateIncreasePerUnit = 0.025f;
  static constexpr int kKillsForUltimate = 40;

  // Without an armory (no collection in this build) a giant takes the champion's place.
  ChampionsManager(const ChampionsConfigs& championsConfigs,
                   const collection::IArmoryManager* armoryManager);

  GameplayChampionsConfiguration SetupChampionsConfigForMatch(
      const game::Match& match, const GameplayMobsConfiguration& mobsConfiguration) override;
  ChampionParameters GetChampionParameters(int championId, int level) const override;
  bool AreUltimatesEnabled() const override;
  void OnUltimateUsed() override { m_Kills = 0; }
  bool IsUltimateReady() const override { return m_Kills >= kKillsForUltimate; }
  float UltimateProgress() const override;
  const GameplayChampionsConfiguration& CurrentConfig() const override { return m_CurrentConfig; }

  // An enemy unit was left without life by a champion's hit.
  void OnUnitKilledByChampion();

 private:
  ChampionParameters AllyChampion(const GameplayMobsConfiguration& mobs) const;

  const ChampionsConfigs* m_ChampionsConfigs;
  const collection::IArmoryManager* m_ArmoryManager;
  GameplayChampionsConfiguration m_CurrentConfig;
  // Kills since the last ultimate, at most kKillsForUltimate.
  int m_Kills = 0;
};

}  // namespace battle
