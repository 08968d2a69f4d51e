#pragma once
// The channel's cloud archive, kept on the device: keyed, versioned texts in the preference
// store under one key, as the JSON object {"<key>": {"Key", "Version", "Content"}, ...}.
// Every write goes to the store and is flushed at once. A stored text that cannot be read
// starts an empty archive (logged; the text is overwritten at the next write).
//
// Limits: a version of at least 1, and at most 64512 bytes of content counted in UTF-16 (two
// bytes per code unit), so 32256 units fit. Refusals throw std::invalid_argument and store
// nothing; their messages and log lines name the key, version and size, never the content.

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>

#include "platform/channel/yavix_types.h"

namespace engine::prefs {
class IPlayerPrefs;
}

namespace platform {

struct DataItem {
  std::string Key;
  std::int64_t Version = 0;
  std::string Content;
};

struct LocalHostCloudArchive {
  // Ordered by key: the dictionary's order as it is read back.
  std::map<std::string, DataItem> Data;

  // Blank or unreadable text gives an empty archive; `error` says why it was unreadable.
  static LocalHostCloudArchive FromJson(std::string_view content, std::string* error = nullptr);
  std::string ToJson() const;
};

class LocalHostCloudArchiveServer {
 public:
  static constexpr const char* kPrefsKey =
      "YAVIX_SDK_KEY_LOCAL_HOST_CLOUD_ARCHIVE_SERVER_PLAYER_PREFS_KEY";
  static constexpr std::size_t kMaxContentBytes = 64512;

  explicit LocalHostCloudArchiveServer(engine::prefs::IPlayerPrefs& prefs) : m_Prefs(prefs) {}

  // Loads the archive from the store.
  void StartServer(int autoSyncTime);
  bool IsRunning() const { return m_IsRunning; }
  float AutoSyncTime() const { return m_AutoSyncTime; }

  // Validates (see above), then stores and flushes.
  void SetData(const std::string& key, std::int64_t version, const std::string& content);
  // A key never stored answers version 0 and an empty content.
  void GetData(const std::string& key,
               const std::function<void(const CloudArchiveGetDateResult&)>& success) const;
  void GetKeys(const std::function<void(const CloudArchiveGetKeysResult&)>& success) const;
  void UploadSync();

  const LocalHostCloudArchive& Cloud() const { return m_Cloud; }

  // The size in UTF-16 bytes of UTF-8 text; invalid UTF-8 gives nullopt-like SIZE_MAX.
  static std::size_t Utf16Bytes(std::string_view text);

 private:
  void Write();

  engine::prefs::IPlayerPrefs& m_Prefs;
  LocalHostCloudArchive m_Cloud;
  LocalHostCloudArchive m_Cache;
  float m_AutoSyncTime = 30.0f;
  bool m_IsRunning = false;
  bool m_Modify = false;
};

}  // namespace platform
