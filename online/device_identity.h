#pragma once
// The device identity that names this device's folder of local record copies
// ("NakamaLocal_<id>") and signs the device in. It is kept in two places: the preference store
// (the login state, {"_deviceID": ...}) and a copy beside the records in the data folder, so that
// a damaged or unreachable store does not cut the player off from the records. Opening:
//   1. the store's id, when usable (see NakamaStorage::IsUsableDeviceId); an unusable one is
//      kept aside under "<key>.damaged";
//   2. else the data folder's copy;
//   3. else the one "NakamaLocal_<id>" folder in the data folder, when there is exactly one;
//   4. else a new id.
// Whatever was found is written back to both places; a recovery is logged. Renew() is for a
// log-out, an account deletion or a clearing of user data: the new id replaces the old one in
// both places, so no later recovery brings the old one back.

#include <string>

namespace engine::io {
class DataPath;
class IFileSystem;
}  // namespace engine::io
namespace engine::prefs {
class IPlayerPrefs;
}

namespace online {

class NakamaLog;

class DeviceIdentity {
 public:
  static constexpr const char* LoginStateKey = "nakama.login_state";
  // The copy inside the data folder.
  static constexpr const char* CopyFileName = "device_identity.json";

  // Without a data folder the store is the only place (tools and tests).
  DeviceIdentity(engine::prefs::IPlayerPrefs& prefs, const engine::io::DataPath* dataPath,
                 engine::io::IFileSystem& files, const NakamaLog& log);

  const std::string& DeviceId() const { return m_DeviceId; }
  // A fresh id in both places; returns it.
  const std::string& Renew();

  // A random GUID text, as a device identity is made.
  static std::string NewGuid();

 private:
  std::string FromStore();
  std::string FromCopy();
  std::string FromSingleRecordFolder() const;
  void Keep();
  void KeepCopy();

  engine::prefs::IPlayerPrefs& m_Prefs;
  const engine::io::DataPath* m_DataPath;
  engine::io::IFileSystem& m_Files;
  const NakamaLog& m_Log;
  std::string m_DeviceId;
  bool m_CopyUnreadable = false;  // the copy is there but could not be read: left alone
};

}  // namespace online
