#pragma once
// The server connection while the game plays without a game server: the first (and only)
// sign-in attempt ends in a later frame than the start without a session, and start-up goes on with
// the records on the device.

#include <cstdint>
#include <functional>
#include <string>

#include "engine/di/container.h"
#include "engine/time/time.h"
#include "online/i_server_manager.h"

namespace online {

class INakamaServer;

class OfflineServerManager final : public IServerManager, public engine::di::ITickable {
 public:
  OfflineServerManager(INakamaServer& nakama, const engine::Time& time)
      : m_Nakama(nakama), m_Time(time) {}

  void StartServer(std::function<void()> onServerStarted) override;
  std::string UserId() const override;
  void Tick() override;

 private:
  INakamaServer& m_Nakama;
  const engine::Time& m_Time;
  std::function<void()> m_OnServerStarted;
  std::int64_t m_StartFrame = 0;
  bool m_Starting = false;
};

}  // namespace online
