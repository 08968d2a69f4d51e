/*
 * Moves saved records between live objects and a storage mirror with a copy on the device and one
 * on the game server. Loading fills records from the mirror's texts; saving commits changed texts
 * on the device first, then offers them to the server and queues failed sends for retry.
 * Initialize has to run before either, and Tick drives the retries. Keys whose device copy could
 * not be read, or whose text did not parse, wait in two sets that loading, merging and Tick share.
 */
#include "online/storage/nakama_data_handler.h"

#include <exception>

#include "engine/log/log.h"
#include "engine/time/time.h"
#include "foundation/log/game_log.h"
#include "online/i_nakama_server.h"
#include "online/nakama_log.h"

namespace online {

using foundation::BaseData;
using foundation::DataManager;
using foundation::GameLog;
using foundation::RecordType;

NakamaDataHandler::NakamaDataHandler(INakamaServer& nakama, DataManager& dataManager,
                                     INakamaStorage& nakamaStorage, const engine::Time& time,
                                     const GameLog& log,
                                     DataManager::BackupSetter setBaseIndexBackup)
    : m_Nakama(nakama),
      m_DataManager(dataManager),
      m_NakamaStorage(nakamaStorage),
      m_Log(log),
      m_Time(time),
      m_WriterRetry(
          time, nakama.Log(),
          [this](BaseData& data) {
            // The cloud half again; a record that changed meanwhile is also due with the
            // DataManager, which keeps it until its local write succeeds.
            SaveRecords({&data}, /*alwaysToCloud=*/true);
          },
          [this](const std::string& key) { return CanSave(key); }),
      m_SetBaseIndexBackup(std::move(setBaseIndexBackup)) {}

// Init hands this object to the storage as its merge handler, so reads can call Merge. It comes
// before Start because each retry writes through the storage.
void NakamaDataHandler::Initialize() {
  m_NakamaStorage.Init(m_Nakama, this, nullptr);
  m_WriterRetry.Start();
}

void NakamaDataHandler::Tick() {
  m_WriterRetry.Tick();
  ReconcileHeldKeys();
  RetryUnreadableKeys();
}

void NakamaDataHandler::Dispose() {
  m_WriterRetry.Stop();
}

void NakamaDataHandler::LogParseError(const RecordType& type, const std::string& message) const {
  m_Log.LogError(kTag, type.fullName + " json parse error\n" + message);
}

// Builds a new record and never touches a live one. A standard exception from the JSON parser or
// from the record becomes a null result, with its message in error if that is given.
std::unique_ptr<BaseData> NakamaDataHandler::Parse(const RecordType& type, const std::string& text,
                                                   std::string* error) const {
  try {
    nlohmann::ordered_json json = nlohmann::ordered_json::parse(text);
    if (!json.is_object()) throw std::runtime_error("the stored text is not a JSON object");
    std::unique_ptr<BaseData> record = type.create();
    record->PopulateFromJson(json);
    return record;
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return nullptr;
  }
}

// Applies one stored text to a live record. An empty text gives defaults unless the device copy is
// unreadable; a text that fails is set aside and its key queued for ReconcileHeldKeys; a good one
// also becomes the baseline for later saves.
void NakamaDataHandler::Fill(BaseData& record, const std::string& text) {
  const RecordType& type = record.GetRecordType();
  // insert reports true only for a key new to the set, so repeated loads do not repeat the error.
  // SaveRecords holds the record while its key is in there.
  if (m_NakamaStorage.IsLocalCopyUnreadable(type.name) && m_Unreadable.insert(type.name).second) {
    m_Log.LogError(kTag, type.fullName +
                             " could not be read from the device; it is not saved until it can be");
  }
  if (text.empty()) {
    // Defaults only for a record that is truly not stored: initialising one that could not be
    // read would write first-start values over the player's file.
    if (!m_Unreadable.count(type.name)) record.Init();
    return;
  }
  std::string error;
  nlohmann::ordered_json json;
  bool ok = false;
  // Checked on a scratch record first, so that a text failing half-way through changes nothing
  // on the live record and marks nothing dirty.
  if (Parse(type, text, &error)) {
    json = nlohmann::ordered_json::parse(text);
    try {
      record.PopulateFromJson(json);
      ok = true;
    } catch (const std::exception& e) {
      error = e.what();
    }
  }
  if (!ok) {
    LogParseError(type, error);
    try {
      m_NakamaStorage.KeepAside(type.name, text);
    } catch (const std::exception& e) {
      engine::log::Error("Could not keep the unreadable copy of {} aside: {}", type.name, e.what());
    }
    m_Unreconciled.insert(type.name);
    return;
  }
  // The baseline is the record's own output, not the text that was read, because SaveRecords
  // compares against ToJson. A stored text that differs only in spacing then does not count as a
  // change.
  m_LastWritten[type.name] = record.ToJson().dump();
  m_Log.Log(kTag, type.fullName + " loaded from NakamaStorage");
}

// Only raw pointers are kept for the answers, so each record has to stay alive until the storage
// has reported its key. onComplete runs after the record is filled and may be empty.
void NakamaDataHandler::Load(const std::vector<BaseData*>& data, OnLoaded onComplete) {
  // Stopped when the device's copies were replaced or cleared; the reload's load resumes it.
  if (!m_WriterRetry.IsRunning()) m_WriterRetry.Start();
  std::vector<const RecordType*> types;
  types.reserve(data.size());
  for (BaseData* d : data) types.push_back(&d->GetRecordType());
  // The mirror may answer in a later frame; the list is kept for the answers.
  auto records = std::make_shared<std::vector<BaseData*>>(data);
  m_NakamaStorage.Read(
      types,
      [this, records, types, onComplete](const std::string& key, const std::string& text) {
        const RecordType* type = nullptr;
        for (const RecordType* t : types) {
          if (t->name == key) {
            type = t;
            break;
          }
        }
        if (!type) {
          engine::log::Warning("Storage reported an unrequested key {}; ignored", key);
          return;
        }
        for (BaseData* record : *records) {
          if (&record->GetRecordType() != type) continue;
          Fill(*record, text);
          // What an earlier run wrote here but could not send goes to the server now.
          if (m_NakamaStorage.IsCloudWritePending(key)) m_WriterRetry.AddToRetry(*record);
          if (onComplete) onComplete(*record);
          return;
        }
      },
      false);
}

void NakamaDataHandler::Load(BaseData& data, OnLoaded onComplete) {
  Load(std::vector<BaseData*>{&data}, std::move(onComplete));
}

// Throws only when the record could not be turned into text or written on the device. A held
// record returns normally, and a failed server write goes to the retry handler.
void NakamaDataHandler::Save(BaseData& data) {
  if (!SaveRecords({&data}, /*alwaysToCloud=*/true).failed.empty()) {
    throw std::runtime_error(data.GetRecordType().fullName + " was not written on the device");
  }
}

foundation::IDataHandler::SaveResult NakamaDataHandler::SaveTogether(
    const std::vector<BaseData*>& data) {
  return SaveRecords(data, /*alwaysToCloud=*/false);
}

// Works in three passes: turn records into text, commit the changed texts together, offer texts to
// the server. Take A changed, B unchanged and C unreadable: C goes to held and only A is written.
// With alwaysToCloud both A and B are sent, without it only A. If the commit throws, A goes to
// failed and B can still be sent.
foundation::IDataHandler::SaveResult NakamaDataHandler::SaveRecords(
    const std::vector<BaseData*>& data, bool alwaysToCloud) {
  SaveResult result;
  struct Pending {
    BaseData* record;
    std::string text;
    bool changed;
  };
  std::vector<Pending> pending;
  std::vector<LocalRecordWrite> writes;
  for (BaseData* record : data) {
    const RecordType& type = record->GetRecordType();
    // Written once its stored copy has been read and merged in (see RetryUnreadableKeys); due
    // until then.
    if (m_Unreadable.count(type.name)) {
      result.held.push_back(record);
      continue;
    }
    std::string text;
    try {
      text = record->ToJson().dump();
    } catch (const std::exception& e) {
      engine::log::Error("{} cannot be written as text: {}", type.fullName, e.what());
      result.failed.push_back(record);
      continue;
    }
    // A record without a baseline counts as changed, so the first save after the map was cleared
    // writes its file.
    auto last = m_LastWritten.find(type.name);
    const bool changed = last == m_LastWritten.end() || last->second != text;
    if (changed) writes.push_back(LocalRecordWrite{type.name, text});
    if (changed || alwaysToCloud) pending.push_back(Pending{record, std::move(text), changed});
  }
  if (!writes.empty()) {
    try {
      m_NakamaStorage.WriteLocalTogether(writes);
    } catch (const std::exception& e) {
      // Nothing of the commit is on the device: every record of it stays due.
      engine::log::Error("Writing {} records failed: {}", writes.size(), e.what());
      // Failures are collected before the erase below drops them. Unchanged records stay in the
      // list, as their text was not part of the failed commit.
      for (const Pending& p : pending) {
        if (p.changed) result.failed.push_back(p.record);
      }
      std::erase_if(pending, [](const Pending& p) { return p.changed; });
    }
  }
  for (const Pending& p : pending) {
    const RecordType& type = p.record->GetRecordType();
    // Set only after the commit succeeded; otherwise a failed write would look unchanged on the
    // next save and be skipped.
    if (p.changed) m_LastWritten[type.name] = p.text;
    // The error callback can run after pending is gone, so it keeps the record's pointer and not a
    // reference to p.
    BaseData* record = p.record;
    m_NakamaStorage.WriteToCloud(
        type, p.text,
        [&type]() { engine::log::Debug("[{}] {} saved to NakamaStorage", kTag, type.fullName); },
        [this, record]() { m_WriterRetry.AddToRetry(*record); }, false);
  }
  return result;
}

std::unique_ptr<BaseData> NakamaDataHandler::CreateFromRawData(const RecordType& type,
                                                               const std::string& rawData) {
  if (rawData.empty()) return type.create();
  std::string error;
  std::unique_ptr<BaseData> record = Parse(type, rawData, &error);
  if (record) return record;
  LogParseError(type, error);
  return type.create();
}

void NakamaDataHandler::OverrideLocalData(
    const std::vector<foundation::StorageObject>& newStorage) {
  // Stopped before any file changes, so that queued retries do not send this session's values over
  // the copies being taken on. The baselines go too, as they describe the files being replaced.
  m_WriterRetry.Stop();
  m_LastWritten.clear();
  for (const foundation::StorageObject& object : newStorage) {
    // Keys come from the server: only the names of registered records become files.
    if (!m_DataManager.IsRegistered(object.Key)) {
      engine::log::Warning("Server storage object \"{}\" is not a registered record; skipped",
                           object.Key);
      continue;
    }
    try {
      m_NakamaStorage.WriteToLocal(object.Key, object.Value);
    } catch (const std::exception& e) {
      engine::log::Error("Could not write the local copy of {}: {}", object.Key, e.what());
      // One failed object does not stop the others. Its version is not recorded, since the device
      // does not hold that copy.
      continue;
    }
    m_NakamaStorage.UpdateLastSeenVersion(object.Key, object.Version);
    if (object.Key == "DioramaProgressData" && m_SetBaseIndexBackup) {
      try {
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(object.Value);
        // {"DioramaIndex": 3} passes 3 to the backup and {} passes 0. A text that does not parse,
        // or an index given as a string, throws and leaves the backup uncalled.
        int index = 0;
        if (json.is_object() && json.contains("DioramaIndex")) {
          index = json.at("DioramaIndex").get<int>();
        }
        m_SetBaseIndexBackup(index);
      } catch (const std::exception& e) {
        LogParseError(RecordType{"DioramaProgressData", "DioramaProgressData", nullptr}, e.what());
      }
    }
  }
}

void NakamaDataHandler::CleanLocalData() {
  m_WriterRetry.Stop();
  m_LastWritten.clear();
  m_NakamaStorage.CleanLocalData();
  m_Unreadable.clear();
}

// Joins the readable sides, then merges the outcome into the live record if there is one and
// returns that record's text, so changes of the running session are included. With only one side
// readable, that side is used alone; with neither, dataA comes back as it was.
std::string NakamaDataHandler::Merge(const RecordType& dataType, const std::string& dataA,
                                     const std::string& dataB) {
  if (dataType.create == nullptr) {
    throw std::invalid_argument(GameLog::GetTagText(kTag) + dataType.fullName +
                                " is not a type of BaseData!");
  }
  m_Log.Log(kTag, dataType.fullName + " merging!");
  std::string errorA;
  std::string errorB;
  std::unique_ptr<BaseData> a = dataA.empty() ? nullptr : Parse(dataType, dataA, &errorA);
  std::unique_ptr<BaseData> b = dataB.empty() ? nullptr : Parse(dataType, dataB, &errorB);
  if (!dataA.empty() && !a) LogParseError(dataType, errorA);
  if (!dataB.empty() && !b) {
    LogParseError(dataType, errorB);
    try {
      m_NakamaStorage.KeepAside(dataType.name, dataB);
    } catch (const std::exception& e) {
      engine::log::Error("Could not keep the unreadable server copy of {} aside: {}", dataType.name,
                         e.what());
    }
  }
  // An unreadable side is left out, never taken as "nothing stored".
  BaseData* result = nullptr;
  if (a && b) {
    a->MergeWith(*b);
    result = a.get();
  } else if (a) {
    result = a.get();
  } else if (b) {
    result = b.get();
  }
  if (!result) return dataA;
  if (b) m_Unreconciled.erase(dataType.name);  // the server's copy is now in the result
  auto it = m_DataManager.DataByTypes().find(&dataType);
  if (it != m_DataManager.DataByTypes().end() && it->second) {
    it->second->MergeWith(*result);
    return it->second->ToJson().dump();
  }
  return result->ToJson().dump();
}

bool NakamaDataHandler::CanSave(const std::string& dataKey) const {
  return m_NakamaStorage.CanWriteToCloud(dataKey, false);
}

void NakamaDataHandler::ReconcileHeldKeys() {
  if (m_Unreconciled.empty()) return;
  // A copy is walked because the read below may answer at once, and both its callback and Merge
  // erase from m_Unreconciled.
  const std::set<std::string> keys = m_Unreconciled;
  for (const std::string& key : keys) {
    if (m_ReconcileInFlight.count(key) || !m_NakamaStorage.CanReadFromCloud(key, false)) continue;
    BaseData* live = nullptr;
    for (const auto& [type, data] : m_DataManager.DataByTypes()) {
      if (type->name == key) live = data;
    }
    if (!live) continue;
    // Marked before the read starts: if the answer came at once and the mark followed it, the key
    // would stay blocked.
    m_ReconcileInFlight.insert(key);
    const RecordType& type = live->GetRecordType();
    m_NakamaStorage.Read(
        type,
        [this, key, &type](const std::string& text) {
          m_ReconcileInFlight.erase(key);
          // A server copy that was merged in already reached the live record through Merge;
          // a readable text here is applied as loaded.
          std::string error;
          // An empty or unparsable answer leaves the key queued, so a later Tick asks again once a
          // cloud read is allowed.
          if (text.empty() || !Parse(type, text, &error)) return;
          BaseData* record = nullptr;
          for (const auto& [t, data] : m_DataManager.DataByTypes()) {
            if (t == &type) record = data;
          }
          if (record) record->PopulateFromJson(nlohmann::ordered_json::parse(text));
          m_Unreconciled.erase(key);
        },
        false);
  }
}

BaseData* NakamaDataHandler::LiveRecord(const std::string& key) const {
  for (const auto& [type, data] : m_DataManager.DataByTypes()) {
    if (type->name == key) return data;
  }
  return nullptr;
}

void NakamaDataHandler::RetryUnreadableKeys() {
  if (m_Unreadable.empty()) return;
  // Unscaled time keeps the retries going while game time is slowed or paused. It adds up only
  // while some key is unreadable.
  m_UnreadableRetryElapsed += m_Time.UnscaledDeltaTime();
  if (m_UnreadableRetryElapsed < SaveRetryHandler::RetryCooldownInSeconds) return;
  m_UnreadableRetryElapsed = 0.0f;
  const std::set<std::string> keys = m_Unreadable;
  for (const std::string& key : keys) {
    BaseData* live = LiveRecord(key);
    if (!live) continue;
    const std::string text = m_NakamaStorage.ReadFromLocal(key);
    // Has to follow ReadFromLocal, because it reports on the last read; an empty text alone could
    // also mean no file.
    if (m_NakamaStorage.IsLocalCopyUnreadable(key)) continue;
    // Erased before the saves below, since SaveRecords would hold a record whose key is still
    // listed.
    m_Unreadable.erase(key);
    const RecordType& type = live->GetRecordType();
    if (text.empty()) {
      // Gone meanwhile: what the session holds is all there is.
      m_Log.Log(kTag, type.fullName + " is no longer stored; saving what this session holds");
      live->Save();
      continue;
    }
    std::string error;
    std::unique_ptr<BaseData> stored = Parse(type, text, &error);
    if (!stored) {
      // Readable now, but not a record: the same handling as at a start.
      Fill(*live, text);
      continue;
    }
    // The session may have changed the record meanwhile: both are kept, as for two devices.
    live->MergeWith(*stored);
    m_Log.Log(kTag, type.fullName + " could be read again and was merged into the live record");
    live->Save();
  }
}

}  // namespace online
