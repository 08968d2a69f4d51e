#pragma once
// The champion feature's installer: binds the champion configurations (from their asset) and
// the champions manager under IChampionsManager and as itself.

#include "battle/champions/champion_config.h"
#include "engine/di/container.h"

namespace battle {

class ChampionsInstaller : public engine::di::Installer {
 public:
  // A missing or unusable asset is logged; no champion can then be played and a giant takes
  // its place in every match.
  ChampionsInstaller() = default;
  explicit ChampionsInstaller(ChampionsConfigs& configs) : m_Configs(&configs) {}

  // Resolves IArmoryManager where it is bound, when the manager is first needed.
  void InstallBindings(engine::di::Container& container) override;

 private:
  ChampionsConfigs* m_Configs = nullptr;
};

}  // namespace battle
