#pragma once
// The mob feature's installer: binds the mob configurations and the mob manager. The manager
// is made when first needed: the mob section of the tuning string is applied to the
// configurations then (once per build of the container), so every later reader sees the
// tuned values.

#include "battle/bridge/mobs_configs.h"
#include "engine/di/container.h"

namespace battle {

class MobsInstaller : public engine::di::Installer {
 public:
  // The configurations asset; it outlives the container.
  explicit MobsInstaller(MobsConfigs& mobsConfigs) : m_MobsConfigs(&mobsConfigs) {}

  // Resolves IArmoryManager, IProgressionManager and IMobQuorinTuneOverrides when the manager
  // is first needed.
  void InstallBindings(engine::di::Container& container) override;

 private:
  MobsConfigs* m_MobsConfigs;
};

}  // namespace battle
