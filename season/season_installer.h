#pragma once
// The game scene's bindings of the goals: the season pass (the do-nothing one while it is off),
// the navigation bar's goals buttons and the daily missions screen, the achievements (their
// record, configuration and manager, switched by the remote item AchievementsConfiguration).
// The daily missions' own manager is bound before this installer runs.

#include "engine/di/container.h"

namespace foundation {
class UIFrame;
}

namespace season {

class SeasonInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace season
