#pragma once
// The competitive events in the game scene: the champions league (its client, screens and
// main-menu presentation, on while the remote configuration has an id) and the duel event
// (on while its remote switch is).

#include "engine/di/container.h"

namespace events {

class EventsInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace events
