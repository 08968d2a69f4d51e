#pragma once
// The attack presentations of the online subsystem in the game scene: their view of the home
// world of bases (flags and base camera), the channel's mapping of other players' names, and
// the internet-required popup of an attack back whose attack is gone.

#include "engine/di/container.h"

namespace app {

class AttackPresentationWorldInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace app
