#pragma once
// Turns the player's selected mob card and the first rival's mob card into the ally and enemy
// parameters of a match.

#include "battle/bridge/i_mobs_manager.h"
#include "battle/bridge/mobs_configs.h"

namespace collection {
class IArmoryManager;
class IMobQuorinTuneOverrides;
}  // namespace collection
namespace game {
class IProgressionManager;
}  // namespace game

namespace battle {

class MobsManager : public IMobsManager {
 public:
  // Without an armory (no collection in this build) the player plays the default mob.
  MobsManager(const MobsConfigs& mobsConfigs, const collection::IArmoryManager* armoryManager,
              const game::IProgressionManager& progressionManager);

  // The default mob at level 1.
  MobParameters DefaultMobParameters() const;
  const GameplayMobsConfiguration& CurrentConfigurations() const override {
    return m_CurrentMatchMobsConfiguration;
  }
  MobParameters GetMobParameters(int mobId, int level) const override;
  GameplayMobsConfiguration SetupMobConfigForMatch(const game::Match& match) override;

 private:
  const MobsConfigs* m_MobsConfigs;
  const collection::IArmoryManager* m_ArmoryManager;
  const game::IProgressionManager* m_ProgressionManager;
  GameplayMobsConfiguration m_CurrentMatchMobsConfiguration;
};

// What the mob installer's factory does when the manager is first needed: loads the mob
// section of the tuning string (the collection falls back to the built-in section when it is
// malformed), applies it to the configurations, and makes the manager. Without tuning the
// configurations keep their asset values.
std::unique_ptr<MobsManager> CreateMobsManager(MobsConfigs& mobsConfigs,
                                               const collection::IArmoryManager* armoryManager,
                                               const game::IProgressionManager& progressionManager,
                                               const collection::IMobQuorinTuneOverrides* tuning);

}  // namespace battle
