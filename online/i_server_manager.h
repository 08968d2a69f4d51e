#pragma once
// The game-server connection as start-up and the account buttons use it.

#include <functional>
#include <string>

namespace online {

class IAccountManager;

class IServerManager {
 public:
  virtual ~IServerManager() = default;
  // (Re)starts the connection; onServerStarted runs once its first sign-in attempt has ended,
  // successful or not, so start-up never waits for the network beyond it.
  virtual void StartServer(std::function<void()> onServerStarted) = 0;
  // The signed-in user id; empty without a session.
  virtual std::string UserId() const = 0;
  // The account service; none while the game plays without a server.
  virtual IAccountManager* AccountManager() { return nullptr; }
  // The device can reach the game server now (the account buttons ask before a link).
  virtual bool IsInternetReachable() const { return false; }
};

}  // namespace online
