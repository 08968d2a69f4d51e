/*
 * Keeps records as files in a folder named after the device id and mirrors them to the server. A
 * save commits the file first and then tries the server; a read asks the server when it may,
 * merges when the version is not the last seen one, and otherwise answers from the file. Both
 * paths share sets of keys (still to send, held back, unreadable, known on the server) that, with
 * the last seen version in the prefs, decide whether a write goes out. Init has to come before the
 * files are used, because the device id, and so the folder, comes from the server object.
 */
#include "online/storage/nakama_storage.h"

#include <algorithm>
#include <stdexcept>

#include "engine/io/data_path.h"
#include "engine/io/file_system.h"
#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "online/api_response_exception.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"
#include "online/storage/nakama_storage_base64_encryption_handler.h"

namespace online {

// The path, prefs, clock and file system are kept as references and must outlive the storage. The
// Base64 handler is chosen here already, so the encryption pointer is not null even before Init.
NakamaStorage::NakamaStorage(const engine::io::DataPath& dataPath,
                             engine::prefs::IPlayerPrefs& prefs,
                             const ICooldownClock& clock, engine::io::IFileSystem& files)
    : m_DataPath(dataPath),
      m_Prefs(prefs),
      m_Clock(clock),
      m_Files(files),
      m_DefaultEncryption(std::make_unique<NakamaStorageBase64EncryptionHandler>()) {
  m_EncryptionHandler = m_DefaultEncryption.get();
}

// Server callbacks hold a weak_ptr to this flag and test expired(), which turns true once the
// member itself is released after this body. They capture the raw this pointer, so that test has
// to stay their first step.
NakamaStorage::~NakamaStorage() {
  *m_Alive = false;
}

// The three objects are borrowed, not owned. A null merge handler is allowed and makes the local
// text win in MergeWithLocalData; a null encryption handler selects the Base64 one.
void NakamaStorage::Init(INakamaServer& nakama, INakamaStorageMergeHandler* mergeHandler,
                         INakamaStorageEncryptionHandler* encryptionHandler) {
  m_Nakama = &nakama;
  m_MergeHandler = mergeHandler;
  m_EncryptionHandler = encryptionHandler ? encryptionHandler : m_DefaultEncryption.get();
}

// Empty until Init has run. LocalFolderIsSafe refuses an empty id, so the reads and writes of
// local files stop there instead of using a folder with the bare prefix as its name.
std::string NakamaStorage::DeviceId() const {
  return m_Nakama ? m_Nakama->DeviceId() : "";
}

std::filesystem::path NakamaStorage::LocalFolder() const {
  return m_DataPath.Resolve(std::string(LocalDataFolderPrefix) + DeviceId());
}

std::filesystem::path NakamaStorage::LocalFilePath(const std::string& dataKey) const {
  return LocalFolder() / (dataKey + ".data");
}

std::string NakamaStorage::ForLog(const std::filesystem::path& path) const {
  // The folder is named after the device id, a credential: the log sees its hash.
  std::string text = path.string();
  const std::string id = DeviceId();
  // An empty search text matches at every position, so the loop below would go on inserting
  // without end.
  if (id.empty()) return text;
  for (std::size_t at = text.find(id); at != std::string::npos; at = text.find(id, at)) {
    const std::string redacted = NakamaLog::Redact(id);
    text.replace(at, id.size(), redacted);
    // The search resumes behind the inserted hash, so the replacement text is not itself searched
    // again.
    at += redacted.size();
  }
  return text;
}

bool NakamaStorage::IsOnline() const {
  return m_Nakama && m_Nakama->IsInternetReachable() && m_Nakama->IsUserAuthenticated();
}

// The cooldown test shared by reads and writes, each with its own map of times. Force skips the
// cooldown but not the online test. A key without an entry is allowed at once. With a last request
// at second 100, second 114 gives 14 and is refused, second 115 gives 15 and is allowed.
bool NakamaStorage::Allowed(const std::map<std::string, std::int64_t>& timestamps,
                            const std::string& key, bool force) const {
  if (!IsOnline()) return false;
  if (force) return true;
  auto it = timestamps.find(key);
  if (it == timestamps.end()) return true;
  return m_Clock.Seconds() - it->second > 14;
}

bool NakamaStorage::CanWriteToCloud(const std::string& dataKey, bool force) const {
  // A key whose stored copy did not parse is not written to the server before a server read
  // of it has been merged: the server may hold the only good copy. Nor is a key whose local copy
  // could not be read: what would be written lacks what that copy holds.
  if (m_CloudHold.count(dataKey) || m_Unreadable.count(dataKey)) return false;
  return Allowed(m_LastCloudWriteTimestamps, dataKey, force);
}

bool NakamaStorage::CanReadFromCloud(const std::string& dataKey, bool force) const {
  return Allowed(m_LastCloudReadTimestamps, dataKey, force);
}

// The version is stored per key and per device id, so another id on the same device starts with no
// version seen. An empty result means just that: the next server copy with a version counts as new
// and is merged.
std::string NakamaStorage::LastSeenVersion(const std::string& dataKey) const {
  return m_Prefs.GetString(std::string(LastSeenDataVersionsPrefix) + dataKey + "_" + DeviceId(),
                           "");
}

void NakamaStorage::UpdateLastSeenVersion(const std::string& dataKey, const std::string& version) {
  m_Prefs.SetString(std::string(LastSeenDataVersionsPrefix) + dataKey + "_" + DeviceId(), version);
  m_Prefs.Save();
}

bool NakamaStorage::IsUsableDeviceId(const std::string& deviceId) {
  return !deviceId.empty() &&
         engine::io::IsSafeFileName(std::string(LocalDataFolderPrefix) + deviceId);
}

bool NakamaStorage::LocalFolderIsSafe() const {
  // The device id comes from the connection's stored state: it names one folder, nothing more.
  if (!IsUsableDeviceId(DeviceId())) {
    engine::log::Error("Refused to use a local folder for the device id {}",
                       NakamaLog::Redact(DeviceId()));
    return false;
  }
  // A folder that is a link would carry the copies, and every later write, elsewhere.
  if (!m_DataPath.Contains(LocalFolder())) {
    engine::log::Error("Refused to use the local folder {}: it leads out of the data folder {}",
                       ForLog(LocalFolder()), m_DataPath.Root().string());
    return false;
  }
  return true;
}

void NakamaStorage::PrepareLocalFolder() {
  const std::filesystem::path folder = LocalFolder();
  if (folder == m_PreparedFolder) return;
  // Noted before the directory test, so a folder that does not exist yet also counts as prepared,
  // with nothing pending. The set is emptied first because its keys belonged to the previous
  // device id's folder.
  m_PreparedFolder = folder;
  m_CloudPending.clear();
  if (!engine::io::IsDirectory(folder)) return;
  // This must precede the reading of the pending list: the list is written in the same commit as
  // the copies, so an unfinished commit may still change it.
  engine::io::FinishInterruptedCommit(folder);
  const engine::io::ReadResult read = m_Files.Read(folder / CloudPendingFileName);
  if (read.status != engine::io::ReadStatus::Ok) return;  // none, or logged by the read
  std::string_view text = read.content;
  while (!text.empty()) {
    // Both min calls cover a last line without a line break. For "A\nB" the first pass takes "A"
    // and removes 2 characters; the second finds no break, takes end = 1 and removes 1, not 2,
    // which leaves the text empty and ends the loop.
    const std::size_t end = std::min(text.find('\n'), text.size());
    const std::string key(text.substr(0, end));
    if (engine::io::IsSafeFileName(key)) m_CloudPending.insert(key);
    text.remove_prefix(std::min(end + 1, text.size()));
  }
  if (!m_CloudPending.empty() && m_Nakama) {
    m_Nakama->Log().LogInfo(std::to_string(m_CloudPending.size()) +
                            " records written on this device are still to be sent to the server");
  }
}

std::string NakamaStorage::CloudPendingText() const {
  std::string text;
  for (const std::string& key : m_CloudPending) text += key + "\n";
  return text;
}

void NakamaStorage::WriteCloudPending() {
  if (!LocalFolderIsSafe()) return;
  // A list that could not be written keeps its old keys: at worst a record is sent once more.
  m_Files.WriteAtomic(LocalFolder() / CloudPendingFileName, CloudPendingText());
}

// Writes all the records or none, and throws when it writes none. Every key is checked before the
// first change, so one refused or unreadable key rejects the whole batch and leaves the pending
// set and the generations as they were.
void NakamaStorage::WriteLocalTogether(const std::vector<LocalRecordWrite>& writes) {
  if (writes.empty()) return;
  for (const LocalRecordWrite& write : writes) {
    if (!engine::io::IsSafeFileName(write.key) || write.key == CloudPendingFileName) {
      const std::string message =
          "Refused to write a local copy under the key \"" + write.key + "\"";
      engine::log::Error("{}", message);
      throw std::invalid_argument(message);
    }
    if (m_Unreadable.count(write.key)) {
      throw std::runtime_error("The local copy of " + write.key +
                               " could not be read; it is not written over until it can be");
    }
  }
  if (!LocalFolderIsSafe()) {
    throw std::invalid_argument("Refused to write the local copies into an unsafe folder");
  }
  PrepareLocalFolder();
  // Works on a copy, so an exception from Encrypt in the loop below leaves the member set
  // untouched.
  std::set<std::string> pending = m_CloudPending;
  std::vector<engine::io::FileWrite> files;
  files.reserve(writes.size() + 1);
  for (const LocalRecordWrite& write : writes) {
    files.push_back({write.key + ".data", m_EncryptionHandler->Encrypt(write.text)});
    pending.insert(write.key);
  }
  // The keys still to send go with the copies, in the same commit.
  const bool pendingChanged = pending != m_CloudPending;
  // CloudPendingText reads the member, so the new set has to be in place before the list is built;
  // the local variable now holds the old set for the way back. With A pending, saving A and B adds
  // a new list to the commit, while saving A alone writes only A's file.
  std::swap(pending, m_CloudPending);
  if (pendingChanged) files.push_back({CloudPendingFileName, CloudPendingText()});
  if (!engine::io::CreateDirectories(LocalFolder()) ||
      !m_Files.WriteTogether(LocalFolder(), files)) {
    // The commit failed, so the old set returns: memory must not claim keys that the list on the
    // device does not have.
    std::swap(pending, m_CloudPending);
    const std::string message = "Could not write the local copies in " + ForLog(LocalFolder());
    engine::log::Error("{}", message);
    throw std::runtime_error(message);
  }
  // Counted only after the commit succeeded. WriteToCloud compares these numbers to tell whether a
  // copy changed while its write was under way.
  for (const LocalRecordWrite& write : writes) ++m_LocalGeneration[write.key];
  if (m_Nakama) {
    for (const LocalRecordWrite& write : writes) {
      m_Nakama->Log().LogDebug("Saved to local: " + write.key);
    }
  }
}

// Stores a single text, such as a merge result, without adding the key to the pending set;
// WriteLocalTogether is the one that does that. It still raises the generation, so a cloud write
// sent earlier cannot mark the newer text as sent. Throws on a refused key or folder, an
// unreadable copy or a failed write.
void NakamaStorage::WriteToLocal(const std::string& dataKey, const std::string& data) {
  if (!engine::io::IsSafeFileName(dataKey) || dataKey == CloudPendingFileName ||
      !LocalFolderIsSafe()) {
    const std::string message = "Refused to write a local copy under the key \"" + dataKey + "\"";
    engine::log::Error("{}", message);
    throw std::invalid_argument(message);
  }
  PrepareLocalFolder();
  if (m_Unreadable.count(dataKey)) {
    throw std::runtime_error("The local copy of " + dataKey +
                             " could not be read; it is not written over until it can be");
  }
  const std::filesystem::path path = LocalFilePath(dataKey);
  if (!engine::io::CreateDirectories(LocalFolder()) ||
      !m_Files.WriteAtomic(path, m_EncryptionHandler->Encrypt(data))) {
    const std::string message = "Could not write the local copy " + ForLog(path);
    engine::log::Error("{}", message);
    throw std::runtime_error(message);
  }
  ++m_LocalGeneration[dataKey];
  if (m_Nakama) m_Nakama->Log().LogDebug("Saved to local: " + dataKey + " filepath " + ForLog(path));
}

// An empty result has several causes: a refused key or folder, no file, or a file that cannot be
// read. Callers that must tell the last case apart ask IsLocalCopyUnreadable afterwards, since
// this call also sets and clears that mark.
std::string NakamaStorage::ReadFromLocal(const std::string& dataKey) {
  if (m_Nakama) m_Nakama->Log().LogDebug("Reading from local: " + dataKey);
  if (!engine::io::IsSafeFileName(dataKey)) {
    engine::log::Error("Refused to read a local copy under the key \"{}\"", dataKey);
    return "";
  }
  if (!LocalFolderIsSafe()) {
    // Whatever the refused folder holds is not known to be nothing.
    if (IsUsableDeviceId(DeviceId())) m_Unreadable.insert(dataKey);
    return "";
  }
  PrepareLocalFolder();
  // Only "no such file" means nothing is stored. Any other failure leaves the copy where it is,
  // to be read again later, and keeps everything from writing over it meanwhile.
  engine::io::ReadResult read = m_Files.Read(LocalFilePath(dataKey));
  if (read.status == engine::io::ReadStatus::Failed) {
    // The insert reports success only the first time, so repeated attempts on the same unreadable
    // file log one error, not one per attempt.
    if (m_Unreadable.insert(dataKey).second) {
      engine::log::Error(
          "The local copy of {} exists but cannot be read ({}); it is kept and not written over "
          "until it can be read",
          dataKey, read.error);
    }
    return "";
  }
  // Reached for a file that was read and for one that is missing: either way nothing is left to
  // protect, and writes to the key are allowed again.
  if (m_Unreadable.erase(dataKey) > 0) {
    engine::log::Info("The local copy of {} can be read again", dataKey);
  }
  if (read.status == engine::io::ReadStatus::Missing) return "";
  return m_EncryptionHandler->Decrypt(read.content);
}

void NakamaStorage::CleanLocalData() {
  if (DeviceId().empty() || !LocalFolderIsSafe()) return;
  // A deliberate clearing: what could not be read is given up with the rest.
  if (engine::io::RemoveAll(LocalFolder())) m_Unreadable.clear();
  m_CloudPending.clear();
  // Forgetting the prepared folder makes the next access prepare it anew. If the removal failed
  // and the pending list survived, its keys are read back then, and the unreadable marks were kept
  // as well.
  m_PreparedFolder.clear();
}

void NakamaStorage::KeepAside(const std::string& dataKey, const std::string& text) {
  // The hold and the emptied version come before the early returns, so the server's copy is
  // protected even when the text cannot be kept. The empty version makes the next server read
  // merge instead of taking the version as already seen.
  m_CloudHold.insert(dataKey);
  UpdateLastSeenVersion(dataKey, "");
  if (!engine::io::IsSafeFileName(dataKey) || !LocalFolderIsSafe()) return;
  if (!engine::io::CreateDirectories(LocalFolder())) return;
  // The names tried are key.corrupt, key.corrupt-2 and so on up to key.corrupt-100. A file with
  // the same text ends the search, so the same damage is not stored twice; one with other text, or
  // one that cannot be read, is passed over and not replaced. When all 100 are taken, the text is
  // not kept.
  for (int n = 1; n <= 100; ++n) {
    const std::string name = dataKey + ".corrupt" + (n == 1 ? "" : "-" + std::to_string(n));
    const std::filesystem::path path = LocalFolder() / name;
    const engine::io::ReadResult kept = m_Files.Read(path);
    if (kept.status != engine::io::ReadStatus::Missing) {
      if (kept.status == engine::io::ReadStatus::Ok && kept.content == text) return;  // kept
      continue;
    }
    if (m_Files.WriteAtomic(path, text)) {
      engine::log::Warning("Kept the unreadable stored copy of {} in {}", dataKey, ForLog(path));
    }
    return;
  }
}

void NakamaStorage::Write(const foundation::RecordType& dataType, const std::string& dataToWrite,
                          std::function<void()> onComplete, std::function<void()> onError,
                          bool forceSync) {
  // Throws when the local commit fails. The server is then not contacted and neither callback
  // runs, so a caller has to handle the exception as well as onError.
  WriteLocalTogether({LocalRecordWrite{dataType.name, dataToWrite}});
  WriteToCloud(dataType, dataToWrite, std::move(onComplete), std::move(onError), forceSync);
}

void NakamaStorage::WriteToCloud(const foundation::RecordType& dataType,
                                 const std::string& dataToWrite, std::function<void()> onComplete,
                                 std::function<void()> onError, bool forceSync) {
  const std::string key = dataType.name;
  // A refusal calls onError before this method returns. The key stays in the pending set, which is
  // how a later retry knows it is still due.
  if (!CanWriteToCloud(key, forceSync)) {
    if (onError) onError();
    return;
  }
  const std::string version = LastSeenVersion(key);
  if (version.empty() && m_KnownOnServer.count(key)) {
    // The server may hold a copy this device has not merged: read it first; the record's
    // retry writes it again with the version that read leaves.
    m_LastCloudWriteTimestamps[key] = m_Clock.Seconds();
    m_Nakama->Log().LogWarning("Not writing " + key + " before its server copy is merged");
    ReReadAfterConflict(dataType, {});
    if (onError) onError();
    return;
  }
  m_LastCloudWriteTimestamps[key] = m_Clock.Seconds();
  std::vector<WriteStorageObject> objects{
      WriteStorageObject{CollectionName, key, dataToWrite, version}};
  // The error callback uses this pointer later, so the record type must stay alive until the
  // server has answered.
  const foundation::RecordType* type = &dataType;
  std::weak_ptr<bool> alive = m_Alive;
  // Remembers which local copy is being sent. If it is number 4 and a save during the request
  // makes it 5, the answer for 4 leaves the key pending, and the newer text is still sent later.
  const std::uint64_t generation = m_LocalGeneration[key];
  m_Nakama->WriteStorageObjects(
      std::move(objects),
      [this, alive, key, generation, onComplete, onError](
          std::vector<foundation::StorageObjectAck> acks) {
        if (alive.expired()) return;
        if (acks.empty()) {
          // Nothing says the copy was stored: the record stays due for its retry.
          m_Nakama->Log().LogWarning("Failed to write. The server acknowledged nothing for " + key);
          if (onError) onError();
          return;
        }
        m_KnownOnServer.insert(key);
        // One object was sent, so the first acknowledgement is its own. The new version becomes
        // the one the next write is checked against, and the next read does not take this device's
        // own write for a foreign one.
        UpdateLastSeenVersion(key, acks.front().Version);
        // Sent, unless the device's copy changed again while this write was on its way.
        if (m_LocalGeneration[key] == generation && m_CloudPending.erase(key) > 0) {
          WriteCloudPending();
        }
        // At most one a key every 15 s (the write cooldown): the run's story, not per frame.
        m_Nakama->Log().LogInfo("Saved to cloud: " + key);
        if (onComplete) onComplete();
      },
      [this, alive, type, onComplete, onError](std::exception_ptr error) {
        if (alive.expired()) return;
        OnWriteFailed(*type, error, onComplete, onError);
      });
}

void NakamaStorage::ReReadAfterConflict(const foundation::RecordType& dataType,
                                        const std::function<void()>& onComplete) {
  // Without this, a server version equal to the last seen one would skip the merge in Read.
  UpdateLastSeenVersion(dataType.name, "");
  m_KnownOnServer.insert(dataType.name);
  Read(
      dataType,
      [onComplete](const std::string&) {
        if (onComplete) onComplete();
      },
      true);
}

// Rethrows the stored exception to sort it by type. A null or foreign exception keeps the text
// "unknown error". After a version conflict the caller gets onError, and also onComplete once the
// re-read has been answered.
void NakamaStorage::OnWriteFailed(const foundation::RecordType& dataType, std::exception_ptr error,
                                  const std::function<void()>& onComplete,
                                  const std::function<void()>& onError) {
  const std::string key = dataType.name;
  std::string message = "unknown error";
  try {
    if (error) std::rethrow_exception(error);
  } catch (const ApiResponseException& e) {
    message = e.what();
    m_Nakama->HandleException(e);
    if (e.GrpcStatusCode == ApiResponseException::kInvalidArgument ||
        e.GrpcStatusCode == ApiResponseException::kFailedPrecondition) {
      // The server refused a stale version (3 here, 9 from current releases of the clustered
      // server): read its copy again and merge it, whatever the read cooldown says, or the
      // record would be sent again with the same stale version.
      ReReadAfterConflict(dataType, onComplete);
    }
  } catch (const std::exception& e) {
    message = e.what();
  } catch (...) {
  }
  m_Nakama->Log().LogWarning("Failed to write. " + message);
  if (onError) onError();
}

// With text on both sides the merge handler decides, with the local text as its first argument. An
// exception from the handler passes through to the caller.
std::string NakamaStorage::MergeWithLocalData(const foundation::RecordType& dataType,
                                              const std::string& serverText) {
  const std::string local = ReadFromLocal(dataType.name);
  if (local.empty()) return serverText;  // none, or unreadable: the caller tells them apart
  if (serverText.empty()) return local;
  if (!m_MergeHandler) return local;
  return m_MergeHandler->Merge(dataType, local, serverText);
}

// Splits the keys in two: those that may not be read from the server are answered from the local
// files before this method returns, the others when the server answers. Callers must therefore
// expect onComplete both during the call and after it. The record types are kept as pointers and
// must outlive the request.
void NakamaStorage::Read(const std::vector<const foundation::RecordType*>& dataTypes,
                         OnKeyRead onComplete, bool forceSync) {
  std::vector<const foundation::RecordType*> serverList;
  for (const foundation::RecordType* type : dataTypes) {
    if (CanReadFromCloud(type->name, forceSync)) {
      serverList.push_back(type);
    } else if (onComplete) {
      onComplete(type->name, ReadFromLocal(type->name));
    }
  }
  if (serverList.empty()) return;

  std::vector<foundation::StorageObjectId> ids;
  const std::int64_t now = m_Clock.Seconds();
  for (const foundation::RecordType* type : serverList) {
    // Set when the request is sent, not when it is answered, so a failed read also starts the
    // cooldown. The server object is known to exist here, since CanReadFromCloud is false without
    // one.
    m_LastCloudReadTimestamps[type->name] = now;
    ids.push_back(foundation::StorageObjectId{CollectionName, type->name, m_Nakama->UserId()});
  }
  std::weak_ptr<bool> alive = m_Alive;
  m_Nakama->ReadStorageObjects(
      std::move(ids),
      [this, alive, serverList, onComplete](std::vector<foundation::StorageObject> objects) {
        if (alive.expired()) return;
        // A shrinking copy of the request: each object received removes its type, and what remains
        // at the end are the keys the server has no copy of. A second object for the same key no
        // longer matches and is ignored.
        std::vector<const foundation::RecordType*> unanswered = serverList;
        for (const foundation::StorageObject& object : objects) {
          auto it =
              std::find_if(unanswered.begin(), unanswered.end(),
                           [&](const foundation::RecordType* t) { return t->name == object.Key; });
          if (it == unanswered.end()) {
            m_Nakama->Log().LogWarning("Ignored an unrequested storage object: " + object.Key);
            continue;
          }
          const foundation::RecordType& type = **it;
          unanswered.erase(it);
          m_KnownOnServer.insert(object.Key);
          m_Nakama->Log().LogInfo("Received: " + object.Key);
          // Versions are compared for equality only, without any order. An empty last seen
          // version, as after KeepAside or for a new device id, differs from any real version and
          // so leads to a merge.
          if (object.Version != LastSeenVersion(object.Key)) {
            m_Nakama->Log().LogWarning("Version Mismatch!: " + object.Key);
            std::string merged;
            try {
              merged = MergeWithLocalData(type, object.Value);
            } catch (const std::exception& e) {
              engine::log::Error("Merging {} failed: {}", object.Key, e.what());
              // The version and the hold stay as they were, so a later server read tries the merge
              // again, and a held key is still not written to the server.
              if (onComplete) onComplete(object.Key, ReadFromLocal(object.Key));
              continue;
            }
            // Asked after the merge on purpose: the merge has just tried the file, so the mark is
            // current. Releasing the hold below does not open the way to the server, as
            // CanWriteToCloud also refuses unreadable keys.
            if (IsLocalCopyUnreadable(object.Key)) {
              // The server's copy is the best there is for now, but the merge lacks the local
              // copy: it is written nowhere, and the version stays unseen, so that the copies
              // are merged once the local one can be read.
              m_CloudHold.erase(object.Key);
              if (onComplete) onComplete(object.Key, merged);
              continue;
            }
            try {
              WriteToLocal(object.Key, merged);
            } catch (const std::exception&) {
              // logged by WriteToLocal; the merged text still reaches the caller
            }
            UpdateLastSeenVersion(object.Key, object.Version);
            m_CloudHold.erase(object.Key);
            if (onComplete) onComplete(object.Key, merged);
          } else {
            // The server's copy is one this device already knows, so the local text is used
            // without a merge and may hold changes not sent yet. The server's text steps in only
            // when the local file cannot be read.
            m_CloudHold.erase(object.Key);
            std::string local = ReadFromLocal(object.Key);
            if (local.empty() && IsLocalCopyUnreadable(object.Key)) local = object.Value;
            if (onComplete) onComplete(object.Key, local);
          }
        }
        for (const foundation::RecordType* type : unanswered) {
          m_CloudHold.erase(type->name);  // the server holds nothing to protect
          // Without a server copy there is nothing to overwrite blindly, so WriteToCloud may send
          // this key with an empty version.
          m_KnownOnServer.erase(type->name);
          if (onComplete) onComplete(type->name, ReadFromLocal(type->name));
        }
      },
      [this, alive, serverList, onComplete](std::exception_ptr error) {
        if (alive.expired()) return;
        std::string message = "unknown error";
        bool api = false;
        try {
          if (error) std::rethrow_exception(error);
        } catch (const ApiResponseException& e) {
          message = e.what();
          for (const foundation::RecordType* type : serverList) {
            m_Nakama->Log().LogError("Failed to read object. " + type->name + " Reason: " + message);
          }
          m_Nakama->Log().LogError(std::string("error code: ") +
                                  ApiResponseException::GrpcCodeName(e.GrpcStatusCode));
          m_Nakama->HandleException(e);
          api = true;
        } catch (const std::exception& e) {
          message = e.what();
        } catch (...) {
        }
        // API errors were logged per key above, before HandleException ran; this covers the
        // remaining kinds without logging twice.
        if (!api) {
          for (const foundation::RecordType* type : serverList) {
            m_Nakama->Log().LogError("Failed to read object. " + type->name + " Reason: " + message);
          }
        }
        // A failed request still answers every key it asked for, from the local files, so callers
        // waiting for their records are not left hanging.
        for (const foundation::RecordType* type : serverList) {
          if (onComplete) onComplete(type->name, ReadFromLocal(type->name));
        }
      });
}

// Wraps the list version for one record and drops the key from the answer. The answer may come
// during the call when the server may not be read.
void NakamaStorage::Read(const foundation::RecordType& dataType, OnRead onComplete,
                         bool forceSync) {
  Read(
      std::vector<const foundation::RecordType*>{&dataType},
      [onComplete](const std::string&, const std::string& text) {
        if (onComplete) onComplete(text);
      },
      forceSync);
}

}  // namespace online
