#pragma once
// Binds the server connection. With a game server named (the --server option's instance of
// NakamaEnvironmentConfig in the container, else the remote item "NakamaEnvironment"), the
// connection signs in to it and the storage mirrors the records there; with none, the game
// plays offline on the device as before. Either way INakamaServer, IServerManager and the
// storage's cooldown clock are bound; the credentials live in their own file.

#include <string>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"

namespace online {

struct NakamaEnvironmentConfig {
  static constexpr const char* kItemName = "NakamaEnvironment";
  // "http://host:port" or "https://host:port"; empty: no game server.
  std::string url;
  std::string serverKey = "defaultkey";
  // Seconds before a call without an answer fails.
  int timeoutSeconds = 15;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(NakamaEnvironmentConfig, url, serverKey,
                                              timeoutSeconds)
};

class ServerConnectionInstaller final : public engine::di::Installer {
 public:
  // The Play Games stand-in's player, so that two devices can share one identity.
  static constexpr const char* kGooglePlayerVariable = "VELMORA_GOOGLE_PLAYER";
  void InstallBindings(engine::di::Container& c) override;
};

}  // namespace online
