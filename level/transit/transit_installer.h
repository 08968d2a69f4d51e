#pragma once
// The game scene's transit services: the time-scale manager (one for the scene) and the
// player transporter's settings from their asset, which the transporter takes when injected.

#include "engine/di/container.h"

namespace level {

class TransitInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace level
