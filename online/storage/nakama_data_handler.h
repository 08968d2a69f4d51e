#pragma once
// The storage handler of the DataManager: records to JSON text and back, through the storage
// mirror (a copy on the device, mirrored to the server). Answers the mirror's merge requests,
// re-attempts refused writes every 15 s, and replaces or deletes the device's copies on
// account changes.
//
// A stored text that does not parse is never loaded half-way: the record keeps its constructor
// values and is not marked dirty, the text is kept aside, and the server copy of that key is
// protected until a later server read has been merged into the live record.
//
// A local copy that exists but cannot be read (rights, an I/O error, no memory) is not taken as
// "nothing stored": the record keeps its constructor values (or takes the server's copy when
// one came), is not initialised and is not saved, and the read is tried again every 15 s. Once
// it succeeds, the stored copy is merged into the live record, which is then saved.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/di/container.h"
#include "foundation/save/data_manager.h"
#include "foundation/save/i_data_handler.h"
#include "online/storage/i_nakama_storage.h"
#include "online/storage/save_retry_handler.h"

namespace engine {
class Time;
}
namespace foundation {
class GameLog;
}

namespace online {

class INakamaServer;

class NakamaDataHandler : public foundation::IDataHandler,
                          public INakamaStorageMergeHandler,
                          public engine::di::IInitializable,
                          public engine::di::ITickable,
                          public engine::di::IDisposable {
 public:
  static constexpr const char* kTag = "Data";

  // setBaseIndexBackup stores the base index of another account's base record on an account
  // switch (may be empty).
  NakamaDataHandler(INakamaServer& nakama, foundation::DataManager& dataManager,
                    INakamaStorage& nakamaStorage, const engine::Time& time,
                    const foundation::GameLog& log,
                    foundation::DataManager::BackupSetter setBaseIndexBackup = {});

  void Initialize() override;
  void Tick() override;
  void Dispose() override;

  void Load(const std::vector<foundation::BaseData*>& data, OnLoaded onComplete) override;
  void Load(foundation::BaseData& data, OnLoaded onComplete) override;
  // Throws when the record's local copy was not written.
  void Save(foundation::BaseData& data) override;
  // One local commit of the records that changed since they were last written (a record whose
  // text is what was last written or read is skipped), then each of them to the server.
  SaveResult SaveTogether(const std::vector<foundation::BaseData*>& data) override;
  std::unique_ptr<foundation::BaseData> CreateFromRawData(const foundation::RecordType& type,
                                                          const std::string& rawData) override;
  bool IsStoredCopyKnown(const foundation::RecordType& type) const override {
    return !m_Unreadable.count(type.name) && !m_Unreconciled.count(type.name);
  }
  void OverrideLocalData(const std::vector<foundation::StorageObject>& newStorage) override;
  void CleanLocalData() override;

  std::string Merge(const foundation::RecordType& dataType, const std::string& dataA,
                    const std::string& dataB) override;

  bool CanSave(const std::string& dataKey) const;

  SaveRetryHandler& WriterRetry() { return m_WriterRetry; }
  // Keys whose stored text did not parse and that no server read has reconciled yet.
  const std::set<std::string>& UnreconciledKeys() const { return m_Unreconciled; }
  // Keys whose local copy could not be read yet: their records are not saved meanwhile.
  const std::set<std::string>& UnreadableKeys() const { return m_Unreadable; }

 private:
  // Parses text into a fresh record of the type; none (and one error line) when it does not.
  std::unique_ptr<foundation::BaseData> Parse(const foundation::RecordType& type,
                                              const std::string& text, std::string* error) const;
  void Fill(foundation::BaseData& record, const std::string& text);
  void LogParseError(const foundation::RecordType& type, const std::string& message) const;
  // alwaysToCloud: a record whose text is unchanged still goes to the server (a retry).
  SaveResult SaveRecords(const std::vector<foundation::BaseData*>& data, bool alwaysToCloud);
  void ReconcileHeldKeys();
  void RetryUnreadableKeys();
  foundation::BaseData* LiveRecord(const std::string& key) const;

  INakamaServer& m_Nakama;
  foundation::DataManager& m_DataManager;
  INakamaStorage& m_NakamaStorage;
  const foundation::GameLog& m_Log;
  const engine::Time& m_Time;
  SaveRetryHandler m_WriterRetry;
  foundation::DataManager::BackupSetter m_SetBaseIndexBackup;
  std::set<std::string> m_Unreconciled;
  std::set<std::string> m_ReconcileInFlight;
  std::set<std::string> m_Unreadable;
  std::map<std::string, std::string> m_LastWritten;  // key: the text on the device
  float m_UnreadableRetryElapsed = 0.0f;
};

}  // namespace online
