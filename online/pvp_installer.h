#pragma once
// Player-versus-player in the game scene: the shared PvP tuning, the shields, the rivals
// generator and, chosen once per installation by the remote item TruePvpConfig, server PvP
// (TruePvpManager, initialised and disposed with the scene's services) or local mode (the
// do-nothing NullTruePvpManager). It also hands the match maker its PvP manager and rivals for
// the scene's lifetime.
//
// Needs, when bound: INakamaServer, IRemoteConfigReader, IPlayerPrefs, IRandomSource,
// AssetLoader, engine::Time, ITrustedTime, IMatchMaker, and the home's and the collection's
// interfaces (resolved when the services are built).

#include <string>

#include "engine/di/container.h"

namespace online {

class PvpInstaller final : public engine::di::Installer {
 public:
  // The remote-configuration id of the publisher SDK; PvP stays off while it is empty.
  explicit PvpInstaller(std::string configurationId) : m_ConfigurationId(std::move(configurationId)) {}
  void InstallBindings(engine::di::Container& container) override;

 private:
  std::string m_ConfigurationId;
};

}  // namespace online
