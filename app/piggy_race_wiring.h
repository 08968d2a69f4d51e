#pragma once
// The piggy race in the game scene: the race's installer, with the offline rival generator of
// the online subsystem as the race's rival pool.

#include "engine/di/container.h"

namespace app {

class PiggyRaceWiringInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace app
