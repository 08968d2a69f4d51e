/*
 * Reports the server as started from a later frame's Tick, so a caller of StartServer never gets
 * its callback inside that call.
 */
#include "online/offline_server_manager.h"

#include "engine/log/log.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"

namespace online {

void OfflineServerManager::StartServer(std::function<void()> onServerStarted) {
  m_OnServerStarted = std::move(onServerStarted);
  m_Starting = true;
  m_StartFrame = m_Time.FrameCount();
}

std::string OfflineServerManager::UserId() const {
  return m_Nakama.UserId();
}

void OfflineServerManager::Tick() {
  // A start in frame 10 is passed over by a tick in frame 10 and finishes in frame 11.
  if (!m_Starting || m_Time.FrameCount() <= m_StartFrame) return;
  m_Starting = false;
  engine::log::Info("[Nakama] No game server configured: playing offline with device {}",
                    NakamaLog::Redact(m_Nakama.DeviceId()));
  if (auto callback = std::move(m_OnServerStarted)) callback();
}

}  // namespace online
