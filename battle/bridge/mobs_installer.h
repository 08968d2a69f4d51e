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
  // The configurations come from their asset (foundation::AssetLoader); a missing or unusable
  // asset is logged and one built-in mob plays both sides, so a level can still be played.
  MobsInstaller() = default;
  // The configurations asset given; it outlives the container.
  explicit MobsInstaller(MobsConfigs& mobsConfigs) : m_MobsConfigs(&mobsConfigs) {}

  // Resolves IProgressionManager, and IArmoryManager and IMobQuorinTuneOverrides where they
  // are bound, when the manager is first needed.
  void InstallBindings(engine::di::Container& container) override;

  // The mob both sides play when the asset cannot be used.
  static MobConfig BuiltInMob();

 private:
  MobsConfigs* m_MobsConfigs = nullptr;
};

}  // namespace battle
