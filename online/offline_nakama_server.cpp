/*
 * Answers storage calls with an error through the caller's own error path, while the device
 * identity is still loaded and available. The identity takes the log at construction, so the log
 * has to stay declared before it.
 */
#include "online/offline_nakama_server.h"

#include "online/api_response_exception.h"

namespace online {

OfflineNakamaServer::OfflineNakamaServer(engine::prefs::IPlayerPrefs& prefs)
    : m_Identity(std::make_unique<DeviceIdentity>(prefs, nullptr,
                                                  engine::io::DiskFileSystem::Instance(), m_Log)) {}

OfflineNakamaServer::OfflineNakamaServer(engine::prefs::IPlayerPrefs& prefs,
                                         const engine::io::DataPath& dataPath,
                                         engine::io::IFileSystem& files)
    : m_Identity(std::make_unique<DeviceIdentity>(prefs, &dataPath, files, m_Log)) {}

// The error arrives inside this call, before it returns, so a caller must be ready for it by then.
// The success callback is never run, and without an error callback the request is dropped
// silently.
void OfflineNakamaServer::WriteStorageObjects(
    std::vector<WriteStorageObject>, std::function<void(std::vector<foundation::StorageObjectAck>)>,
    OnError onError) {
  if (onError) {
    onError(std::make_exception_ptr(ApiResponseException(0, 14, "The game server is offline")));
  }
}

void OfflineNakamaServer::ReadStorageObjects(
    std::vector<foundation::StorageObjectId>,
    std::function<void(std::vector<foundation::StorageObject>)>, OnError onError) {
  if (onError) {
    onError(std::make_exception_ptr(ApiResponseException(0, 14, "The game server is offline")));
  }
}

}  // namespace online
