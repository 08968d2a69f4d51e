#pragma once
// The core installers, in the order the composition root runs them:
//   ServerAndDataInstaller (process-wide): clock, reload, cheats, server connection, the save
//     records (registration order is load order) and the services built on them;
//   foundation::UIInstaller (game scene): the UIFrame from the UISettings asset;
//   ManagerInstallers (game scene): the scene's managers;
//   TasksInstaller (game scene): condition, counter and task factories.
// Services of features that are not part of this build are left unbound; their users take
// them as optional.

#include <string>

#include "engine/di/container.h"

namespace app {

class ServerAndDataInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

class ManagerInstallers final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

class TasksInstaller final : public engine::di::Installer {
 public:
  void InstallBindings(engine::di::Container& container) override;
};

}  // namespace app
