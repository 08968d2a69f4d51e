#pragma once
// The game-side service of the server connection: start-up starts the connection through it,
// and the account buttons reach the account service through it.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "online/accounts/nakama_account_manager.h"
#include "online/i_server_manager.h"
#include "online/nakama_server.h"

namespace online {

class NakamaServerManager final : public IServerManager {
 public:
  // `quorinId` gives the publisher analytics user id at every start (empty: none);
  // `environment` forces an environment (the local server named on the command line).
  NakamaServerManager(NakamaServer& server, foundation::IGameReloadManager& reload,
                      foundation::DataManager& dataManager, engine::prefs::IPlayerPrefs& prefs,
                      IGooglePlayGames& googlePlayGames, std::function<std::string()> quorinId = {},
                      std::optional<NakamaEnvironmentType> environment = std::nullopt);

  void StartServer(std::function<void()> onServerStarted) override;
  std::string UserId() const override { return m_NakamaServer.UserId(); }
  IAccountManager* AccountManager() override { return m_AccountManger.get(); }
  bool IsInternetReachable() const override { return m_NakamaServer.IsInternetReachable(); }

 private:
  NakamaServer& m_NakamaServer;
  std::unique_ptr<NakamaAccountManager> m_AccountManger;
  std::function<void()> m_StartedCallback;
  std::function<std::string()> m_QuorinId;
  std::optional<NakamaEnvironmentType> m_Environment;
};

}  // namespace online
