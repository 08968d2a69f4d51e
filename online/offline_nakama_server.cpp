#include "online/offline_nakama_server.h"

#include <random>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/file_system.h"
#include "engine/prefs/player_prefs.h"
#include "online/api_response_exception.h"

namespace online {

std::string OfflineNakamaServer::NewGuid() {
  std::random_device device;
  std::mt19937_64 engine((static_cast<std::uint64_t>(device()) << 32) ^ device());
  const std::uint64_t a = engine();
  std::uint64_t b = engine();
  const std::uint64_t hi = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;                       // variant
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF,
                     hi & 0xFFFF, b >> 48, b & 0xFFFFFFFFFFFFull);
}

OfflineNakamaServer::OfflineNakamaServer(engine::prefs::IPlayerPrefs& prefs) {
  const std::string stored = prefs.GetString(LoginStateKey, "");
  if (!stored.empty()) {
    try {
      const nlohmann::json state = nlohmann::json::parse(stored);
      const std::string id = state.at("_deviceID").get<std::string>();
      if (!engine::io::IsSafeFileName(id)) throw std::runtime_error("unusable device id");
      m_DeviceId = id;
      m_Log.LogInfo("Loaded device id: " + m_DeviceId);
      return;
    } catch (const std::exception& e) {
      // Kept aside, not lost: the old identity names the folder of the old local copies.
      m_Log.LogError(std::string("The stored device identity cannot be read: ") + e.what());
      prefs.SetString(std::string(LoginStateKey) + ".damaged", stored);
    }
  }
  m_DeviceId = NewGuid();
  prefs.SetString(LoginStateKey, nlohmann::json{{"_deviceID", m_DeviceId}}.dump());
  prefs.Save();
  m_Log.LogInfo("Created new device id: " + m_DeviceId);
}

void OfflineNakamaServer::WriteStorageObjects(std::vector<WriteStorageObject>,
                                              std::function<void(std::vector<foundation::StorageObjectAck>)>,
                                              OnError onError) {
  if (onError) {
    onError(std::make_exception_ptr(ApiResponseException(0, 14, "The game server is offline")));
  }
}

void OfflineNakamaServer::ReadStorageObjects(std::vector<foundation::StorageObjectId>,
                                             std::function<void(std::vector<foundation::StorageObject>)>,
                                             OnError onError) {
  if (onError) {
    onError(std::make_exception_ptr(ApiResponseException(0, 14, "The game server is offline")));
  }
}

}  // namespace online
