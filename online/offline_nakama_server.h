#pragma once
// The game-server connection while the game plays without a server: it keeps the device
// identity (so the local copies of the records stay in the same folder from one start to the
// next) and never holds a session, so the storage never reads or writes the cloud and the game
// keeps its records on the device.

#include <memory>
#include <string>

#include "engine/io/i_file_system.h"
#include "online/device_identity.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"

namespace engine::io {
class DataPath;
}
namespace engine::prefs {
class IPlayerPrefs;
}

namespace online {

class OfflineNakamaServer : public INakamaServer {
 public:
  static constexpr const char* LoginStateKey = DeviceIdentity::LoginStateKey;

  // The device identity comes from "nakama.login_state" ({"_deviceID": ...}) and, when the store
  // lost it, from its copy in the data folder (see DeviceIdentity); without a data folder from
  // the store only.
  explicit OfflineNakamaServer(engine::prefs::IPlayerPrefs& prefs);
  OfflineNakamaServer(engine::prefs::IPlayerPrefs& prefs, const engine::io::DataPath& dataPath,
                      engine::io::IFileSystem& files = engine::io::DiskFileSystem::Instance());

  std::string DeviceId() const override { return m_Identity->DeviceId(); }
  // For a log-out, an account deletion or a clearing of user data.
  DeviceIdentity& Identity() { return *m_Identity; }
  std::string UserId() const override { return ""; }
  bool IsUserAuthenticated() const override { return false; }
  bool IsInternetReachable() const override { return false; }
  NakamaLog& Log() override { return m_Log; }
  void HandleException(const ApiResponseException&) override {}
  void WriteStorageObjects(std::vector<WriteStorageObject> objects,
                           std::function<void(std::vector<foundation::StorageObjectAck>)> onSuccess,
                           OnError onError) override;
  void ReadStorageObjects(std::vector<foundation::StorageObjectId> ids,
                          std::function<void(std::vector<foundation::StorageObject>)> onSuccess,
                          OnError onError) override;

 private:
  NakamaLog m_Log;
  std::unique_ptr<DeviceIdentity> m_Identity;
};

}  // namespace online
