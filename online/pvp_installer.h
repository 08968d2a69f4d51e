#pragma once
// Player-versus-player in the game scene: the player's profile, the shared PvP tuning, the
// shields, the rivals generator and, chosen once per installation by the remote item TruePvpConfig, server PvP
// (TruePvpManager, initialised and disposed with the scene's services) or local mode (the
// do-nothing NullTruePvpManager). It also hands the match maker its PvP manager and rivals for
// the scene's lifetime.
//
// Requires (a missing one is a start-up error naming it): INakamaServer, IRemoteConfigReader
// (read at installation), IPlayerPrefs, IRandomSource, AssetLoader, engine::Time, ITrustedTime,
// IMatchMaker, IEconomyTracking, IRewardsManager, IGameEventsDispatcher, the champions league,
// the end-of-level rewards collector, and the home's stars, base and progress and the
// collection's armory (resolved when the services are built).

#include <string>

#include "engine/di/container.h"

namespace online {

class PvpInstaller final : public engine::di::Installer {
 public:
  // The remote-configuration id of the publisher SDK (PvP stays off while it is empty) and its
  // analytics user id (the local player's user id until the server's profile is known).
  explicit PvpInstaller(std::string configurationId, std::string analyticsUserId = {})
      : m_ConfigurationId(std::move(configurationId)), m_AnalyticsUserId(std::move(analyticsUserId)) {}
  void InstallBindings(engine::di::Container& container) override;

 private:
  std::string m_ConfigurationId;
  std::string m_AnalyticsUserId;
};

}  // namespace online
