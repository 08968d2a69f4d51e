#pragma once
// The piggy race in the game scene: its record joins the save whether or not the race is on
// (a stored race survives a start with the feature off), and IPiggyRaceEventManager (with
// IPiggyRaceManager) is the real race while the remote switch is on, the switched-off one
// otherwise. The switch is read once, here: a remote change takes effect at the next start.
// The rival pool (IPiggyRaceRivalPool) is bound by the composition root.

#include "engine/di/container.h"

namespace events {

class PiggyRaceInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace events
