/*
 * Passes start-up through to the game-server connection and tells the caller once when the first
 * sign-in attempt has ended. The connection is restarted on each start, with the sign-in providers
 * taken from the account manager built here.
 */
#include "online/nakama_server_manager.h"

namespace online {

NakamaServerManager::NakamaServerManager(NakamaServer& server,
                                         foundation::IGameReloadManager& reload,
                                         foundation::DataManager& dataManager,
                                         engine::prefs::IPlayerPrefs& prefs,
                                         IGooglePlayGames& googlePlayGames,
                                         std::function<std::string()> quorinId,
                                         std::optional<NakamaEnvironmentType> environment)
    : m_NakamaServer(server),
      m_AccountManger(std::make_unique<NakamaAccountManager>(server, reload, dataManager, prefs,
                                                             googlePlayGames)),
      m_QuorinId(std::move(quorinId)),
      m_Environment(environment) {}

void NakamaServerManager::StartServer(std::function<void()> onServerStarted) {
  m_StartedCallback = std::move(onServerStarted);
  m_NakamaServer.StopServer();
  // Subscribed before the start, so the end of initialisation cannot come without a listener. The
  // callback moves to a local first, so it may call StartServer again and store a new one while it
  // runs.
  m_NakamaServer.SubscribeOnInitFinishedEvent([this] {
    if (auto callback = std::move(m_StartedCallback)) callback();
  });
  m_NakamaServer.StartServer(m_QuorinId ? m_QuorinId() : "", m_AccountManger->SupportedProviders(),
                             m_Environment);
}

}  // namespace online
