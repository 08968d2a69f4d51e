#pragma once
// Mirror of the saved records between a copy on the device and the game server's storage.
// Every write goes to the local copy first ("NakamaLocal_<device id>/<key>.data", the encoded
// JSON, replaced through "<key>.data.temp"), then to the server when the device is online,
// signed in and past the key's 15 s cooldown, with an optimistic version check. Every read takes
// the server's copy when allowed, merges it with the local one when the server's version is not
// the last one this device saw, and otherwise uses the local copy.

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/io/i_file_system.h"
#include "online/storage/i_cooldown_clock.h"
#include "online/storage/i_nakama_storage.h"

namespace engine::io {
class DataPath;
}
namespace engine::prefs {
class IPlayerPrefs;
}

namespace online {

class NakamaStorage : public INakamaStorage {
 public:
  static constexpr const char* CollectionName = "PlayerData";
  static constexpr const char* LocalDataFolderPrefix = "NakamaLocal_";
  static constexpr const char* LastSeenDataVersionsPrefix = "NakamaLastSeenCloudVersions_";
  // Beside the copies: the keys whose cloud write is still to be sent, one a line.
  static constexpr const char* CloudPendingFileName = "CloudWritesPending";

  // The local copies are read and written through `files` (the disk unless a test says
  // otherwise). The cooldowns run on `clock`, which only goes forward.
  NakamaStorage(const engine::io::DataPath& dataPath, engine::prefs::IPlayerPrefs& prefs,
                const ICooldownClock& clock,
                engine::io::IFileSystem& files = engine::io::DiskFileSystem::Instance());

  // The one test of a device id, shared by the connection that makes and keeps it: an id is
  // usable when "NakamaLocal_" + id names one folder (not empty, no separators or control
  // characters, within the file-name limit).
  static bool IsUsableDeviceId(const std::string& deviceId);
  ~NakamaStorage() override;

  void Init(INakamaServer& nakama, INakamaStorageMergeHandler* mergeHandler,
            INakamaStorageEncryptionHandler* encryptionHandler) override;
  void Write(const foundation::RecordType& dataType, const std::string& dataToWrite,
             std::function<void()> onComplete, std::function<void()> onError,
             bool forceSync) override;
  void WriteLocalTogether(const std::vector<LocalRecordWrite>& writes) override;
  void WriteToCloud(const foundation::RecordType& dataType, const std::string& dataToWrite,
                    std::function<void()> onComplete, std::function<void()> onError,
                    bool forceSync) override;
  bool IsCloudWritePending(const std::string& dataKey) const override {
    return m_CloudPending.count(dataKey) > 0;
  }
  void Read(const std::vector<const foundation::RecordType*>& dataTypes, OnKeyRead onComplete,
            bool forceSync) override;
  void Read(const foundation::RecordType& dataType, OnRead onComplete, bool forceSync) override;
  void WriteToLocal(const std::string& dataKey, const std::string& data) override;
  void UpdateLastSeenVersion(const std::string& dataKey, const std::string& version) override;
  bool CanWriteToCloud(const std::string& dataKey, bool force) const override;
  bool CanReadFromCloud(const std::string& dataKey, bool force) const override;
  void CleanLocalData() override;
  void KeepAside(const std::string& dataKey, const std::string& text) override;
  bool IsCloudWriteHeld(const std::string& dataKey) const override {
    return m_CloudHold.count(dataKey) > 0;
  }
  bool IsLocalCopyUnreadable(const std::string& dataKey) const override {
    return m_Unreadable.count(dataKey) > 0;
  }
  std::string ReadFromLocal(const std::string& dataKey) override;
  std::string LastSeenVersion(const std::string& dataKey) const;
  // "NakamaLocal_" + device id inside the data folder.
  std::filesystem::path LocalFolder() const;
  std::filesystem::path LocalFilePath(const std::string& dataKey) const;

 private:
  bool IsOnline() const;
  // False (and logged) when the device id would not name a single folder in the data folder, or
  // the folder is a link leading out of it.
  bool LocalFolderIsSafe() const;
  bool Allowed(const std::map<std::string, std::int64_t>& timestamps, const std::string& key,
               bool force) const;
  std::string MergeWithLocalData(const foundation::RecordType& dataType,
                                 const std::string& serverText);
  // The key's copy on the server is unknown or newer than the last seen: forget the last seen
  // version and read the server's copy now (past the read cooldown), merging it.
  void ReReadAfterConflict(const foundation::RecordType& dataType,
                           const std::function<void()>& onComplete);
  void OnWriteFailed(const foundation::RecordType& dataType, std::exception_ptr error,
                     const std::function<void()>& onComplete, const std::function<void()>& onError);
  std::string DeviceId() const;
  // Once per local folder, before its first read or write: finishes a commit a kill cut short and
  // reads the keys still to send to the server.
  void PrepareLocalFolder();
  std::string CloudPendingText() const;
  void WriteCloudPending();
  std::string ForLog(const std::filesystem::path& path) const;

  const engine::io::DataPath& m_DataPath;
  engine::prefs::IPlayerPrefs& m_Prefs;
  const ICooldownClock& m_Clock;
  engine::io::IFileSystem& m_Files;
  INakamaServer* m_Nakama = nullptr;
  INakamaStorageMergeHandler* m_MergeHandler = nullptr;
  INakamaStorageEncryptionHandler* m_EncryptionHandler = nullptr;
  std::unique_ptr<INakamaStorageEncryptionHandler> m_DefaultEncryption;
  std::map<std::string, std::int64_t> m_LastCloudWriteTimestamps;
  std::map<std::string, std::int64_t> m_LastCloudReadTimestamps;
  std::set<std::string> m_CloudHold;
  std::set<std::string> m_Unreadable;
  std::set<std::string> m_CloudPending;
  std::map<std::string, std::uint64_t> m_LocalGeneration;  // local writes of a key this run
  std::filesystem::path m_PreparedFolder;
  // Keys this run has seen on the server (read, acknowledged or refused as stale). One of them
  // without a last seen version is read and merged before it is written: an empty version is
  // taken unconditionally, and would write over another device's copy blind.
  std::set<std::string> m_KnownOnServer;
  // Cleared on destruction, so that answers arriving after it do nothing.
  std::shared_ptr<bool> m_Alive = std::make_shared<bool>(true);
};

}  // namespace online
