#pragma once
// The game-server connection while the game plays without a server: it keeps the device
// identity (so the local copies of the records stay in the same folder from one start to the
// next) and never holds a session, so the storage never reads or writes the cloud and the game
// keeps its records on the device.

#include <string>

#include "online/i_nakama_server.h"
#include "online/nakama_log.h"

namespace engine::prefs {
class IPlayerPrefs;
}

namespace online {

class OfflineNakamaServer : public INakamaServer {
 public:
  static constexpr const char* LoginStateKey = "nakama.login_state";

  // Reads the device identity from "nakama.login_state" ({"_deviceID": ...}), creating and
  // storing a new one when there is none.
  explicit OfflineNakamaServer(engine::prefs::IPlayerPrefs& prefs);

  std::string DeviceId() const override { return m_DeviceId; }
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

  // A random GUID text, as the device identity is made.
  static std::string NewGuid();

 private:
  NakamaLog m_Log;
  std::string m_DeviceId;
};

}  // namespace online
