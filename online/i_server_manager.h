#pragma once
// The game-server connection as start-up uses it.

#include <functional>
#include <string>

namespace online {

class IServerManager {
 public:
  virtual ~IServerManager() = default;
  // (Re)starts the connection; onServerStarted runs once its first sign-in attempt has ended,
  // successful or not, so start-up never waits for the network beyond it.
  virtual void StartServer(std::function<void()> onServerStarted) = 0;
  // The signed-in user id; empty without a session.
  virtual std::string UserId() const = 0;
};

}  // namespace online
