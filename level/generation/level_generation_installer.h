#pragma once
// Binds what level generation needs in the game scene: the level's templates (read through the
// bound foundation::AssetLoader) and the generator's settings from the "LevelGenerator" asset
// (a missing or broken asset is logged and the defaults are used).

#include "engine/di/container.h"

namespace level {

class LevelGenerationInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace level
