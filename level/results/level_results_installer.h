#pragma once
// The end of a level in the game scene: the level's reward account, the end-of-level bar and
// its collector, the level screens and the daily video limit (the null one until the limit is
// built). Bindings made before this installer runs are kept.

#include "engine/di/container.h"

namespace level {

class LevelResultsInstaller final : public engine::di::Installer {
 public:
  // The number of reward places on the end-of-level bar.
  int m_ProgressBarMaxRewards = 4;

  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace level
