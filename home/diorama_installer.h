#pragma once
// Wires the base building into the game scene's container: the chosen descriptor (hand-made
// bases, or the sequence that continues with number bases), the runtime configuration generated
// from it, the progress rules, the resources manager under all its interfaces, the end-of-level
// bonus-coin tiers and the tracking. The record itself is bound with the other saved records.
//
// Needs: DioramaProgressData, ICurrencyManager, foundation::AssetLoader. Optional:
// IRemoteConfigReader, devtools::IDioramaCheats, IBonusLevelFlag, online::IPvpUpdateManager
// (coded defaults without), IEconomyTracking, DataManager, IProgressionManager and
// ITrackingManager (no tracking without them).

#include "engine/di/container.h"

namespace home {

class DioramaInstaller final : public engine::di::Installer {
 public:
  // Designer switch: the number-base sequence whatever the remote configuration says.
  bool m_ForceNumber = false;

  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace home
