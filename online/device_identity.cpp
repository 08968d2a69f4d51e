/*
 * Settles this device's id at construction and keeps the preference store and the copy file in
 * step with it. The constructor tries the store, then the copy, then a lone record folder, and
 * makes a new id last; an empty string from a lookup means no usable id and moves control to the
 * next one. FromCopy() may set m_CopyUnreadable, which bars both the folder lookup and any
 * overwriting of the copy until Renew() clears it.
 */
#include "online/device_identity.h"

#include <filesystem>
#include <random>
#include <vector>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/io/data_path.h"
#include "engine/io/file_system.h"
#include "engine/io/i_file_system.h"
#include "engine/prefs/player_prefs.h"
#include "online/nakama_log.h"
#include "online/storage/nakama_storage.h"

namespace online {
namespace {

// The id in a stored login state; throws when there is none or it is unusable.
std::string ParseLoginState(const std::string& text) {
  // Text that is not JSON, a missing field and a field that is not a string throw as well, so one
  // catch of std::exception covers every bad state.
  const nlohmann::json state = nlohmann::json::parse(text);
  const std::string id = state.at("_deviceID").get<std::string>();
  if (!NakamaStorage::IsUsableDeviceId(id)) {
    throw std::runtime_error("the device id " + NakamaLog::Redact(id) + " cannot name a record folder");
  }
  return id;
}

// The same id gives the same text, which is why Renew() can compare the copy with it directly.
std::string LoginState(const std::string& id) {
  return nlohmann::json{{"_deviceID", id}}.dump();
}

}  // namespace

std::string DeviceIdentity::NewGuid() {
  std::random_device device;
  // The cast comes before the shift because shifting a 32-bit value by 32 is undefined.
  std::mt19937_64 engine((static_cast<std::uint64_t>(device()) << 32) ^ device());
  const std::uint64_t a = engine();
  std::uint64_t b = engine();
  // Bits 12 to 15 are cleared and set to 4: low bits 0xABCD become 0x4BCD, the third group of the
  // text.
  const std::uint64_t hi = (a & 0xFFFFFFFFFFFF0FFFull) | 0x0000000000004000ull;  // version 4
  // The top two bits become 10, so the fourth group starts with 8, 9, a or b: 0xFFFF becomes
  // 0xBFFF.
  b = (b & 0x3FFFFFFFFFFFFFFFull) | 0x8000000000000000ull;                       // variant
  // Zero padding holds the groups at 8, 4, 4, 4 and 12 digits even when a value is small.
  return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", hi >> 32, (hi >> 16) & 0xFFFF,
                     hi & 0xFFFF, b >> 48, b & 0xFFFFFFFFFFFFull);
}

DeviceIdentity::DeviceIdentity(engine::prefs::IPlayerPrefs& prefs,
                               const engine::io::DataPath* dataPath, engine::io::IFileSystem& files,
                               const NakamaLog& log)
    : m_Prefs(prefs), m_DataPath(dataPath), m_Files(files), m_Log(log) {
  m_DeviceId = FromStore();
  if (!m_DeviceId.empty()) {
    m_Log.LogInfo("Loaded device id: " + NakamaLog::Redact(m_DeviceId));
    // The store already holds this id, so only the copy may need writing.
    KeepCopy();
    return;
  }
  m_DeviceId = FromCopy();
  if (!m_DeviceId.empty()) {
    m_Log.LogWarning("Recovered device id " + NakamaLog::Redact(m_DeviceId) + " from " + CopyFileName +
                     ": the preference store did not hold it");
    Keep();
    return;
  }
  // A copy that could not be read may still name another id: no folder is guessed over it.
  if (!m_CopyUnreadable) m_DeviceId = FromSingleRecordFolder();
  if (!m_DeviceId.empty()) {
    m_Log.LogWarning("Recovered device id " + NakamaLog::Redact(m_DeviceId) +
                     " from its record folder");
    Keep();
    return;
  }
  // Also reached when the copy could not be read: Keep() then puts the new id in the store alone.
  m_DeviceId = NewGuid();
  Keep();
  m_Log.LogInfo("Created new device id: " + NakamaLog::Redact(m_DeviceId));
}

std::string DeviceIdentity::FromStore() {
  const std::string stored = m_Prefs.GetString(LoginStateKey, "");
  if (stored.empty()) return "";
  try {
    return ParseLoginState(stored);
  } catch (const std::exception& e) {
    // Kept aside, not lost: the old identity names the folder of the old local copies.
    m_Log.LogError(std::string("The stored device identity cannot be used: ") + e.what());
    // Not saved here: an empty return takes the constructor to Keep(), whose Save() covers this
    // entry too.
    m_Prefs.SetString(std::string(LoginStateKey) + ".damaged", stored);
    return "";
  }
}

std::string DeviceIdentity::FromCopy() {
  if (!m_DataPath) return "";
  const engine::io::ReadResult read = m_Files.Read(m_DataPath->Resolve(CopyFileName));
  if (read.status == engine::io::ReadStatus::Failed) {
    m_CopyUnreadable = true;
    return "";
  }
  // A missing copy leaves the flag down, so the folder lookup may run and a new copy may be
  // written.
  if (read.status == engine::io::ReadStatus::Missing) return "";
  try {
    return ParseLoginState(read.content);
  } catch (const std::exception& e) {
    m_Log.LogError(std::string("The device identity copy in the data folder cannot be used: ") +
                   e.what());
    return "";
  }
}

std::string DeviceIdentity::FromSingleRecordFolder() const {
  if (!m_DataPath) return "";
  const std::string prefix = NakamaStorage::LocalDataFolderPrefix;
  std::vector<std::string> ids;
  for (const std::string& name : engine::io::ListDirectory(m_DataPath->Root())) {
    // Searching back from position 0 can match only at the start, so this keeps names that begin
    // with the prefix.
    if (name.rfind(prefix, 0) != 0) continue;
    std::error_code ec;
    // A real folder only: a link could lead anywhere.
    if (!std::filesystem::is_directory(
            std::filesystem::symlink_status(m_DataPath->Resolve(name), ec))) {
      continue;
    }
    const std::string id = name.substr(prefix.size());
    if (NakamaStorage::IsUsableDeviceId(id)) ids.push_back(id);
  }
  // With two folders either could be the right one, so a new id is preferred to a guess.
  if (ids.size() == 1) return ids.front();
  if (ids.size() > 1) {
    m_Log.LogWarning(
        fmt::format("{} record folders and no stored device id: none is taken", ids.size()));
  }
  return "";
}

void DeviceIdentity::Keep() {
  m_Prefs.SetString(LoginStateKey, LoginState(m_DeviceId));
  m_Prefs.Save();
  KeepCopy();
}

void DeviceIdentity::KeepCopy() {
  if (!m_DataPath) return;
  const std::filesystem::path file = m_DataPath->Resolve(CopyFileName);
  if (m_CopyUnreadable) {
    m_Log.LogError("The device identity copy " + file.string() +
                   " could not be read; it is left as it is");
    return;
  }
  const engine::io::ReadResult read = m_Files.Read(file);
  if (read.status == engine::io::ReadStatus::Failed) return;  // logged by the read
  if (read.status == engine::io::ReadStatus::Ok) {
    try {
      // The parsed ids are compared, so a copy that differs only in spacing is not rewritten.
      if (ParseLoginState(read.content) == m_DeviceId) return;
    } catch (const std::exception&) {
      // replaced below
    }
  }
  if (!engine::io::CreateDirectories(m_DataPath->Root()) ||
      !m_Files.WriteAtomic(file, LoginState(m_DeviceId))) {
    m_Log.LogError("Could not keep the device identity in " + file.string());
    return;
  }
  // The id is a credential: only the user may read it.
  std::error_code ec;
  std::filesystem::permissions(
      file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
      std::filesystem::perm_options::replace, ec);
}

const std::string& DeviceIdentity::Renew() {
  const std::string old = m_DeviceId;
  m_DeviceId = NewGuid();
  // With the flag still up, KeepCopy() would return at once and leave the old id in the file.
  m_CopyUnreadable = false;
  Keep();
  if (m_DataPath) {
    // A copy that still names the old id would bring it back at the next recovery.
    const engine::io::ReadResult read = m_Files.Read(m_DataPath->Resolve(CopyFileName));
    // KeepCopy() reports no result, so the file is read back to learn whether the new id arrived.
    if (read.status != engine::io::ReadStatus::Ok || read.content != LoginState(m_DeviceId)) {
      engine::io::RemoveFile(m_DataPath->Resolve(CopyFileName));
    }
  }
  m_Log.LogInfo("Replaced device id " + NakamaLog::Redact(old) + " by " + NakamaLog::Redact(m_DeviceId));
  return m_DeviceId;
}

}  // namespace online
