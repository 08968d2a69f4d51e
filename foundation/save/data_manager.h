#pragma once
// Registry of the saved records: loads them all at start through its storage handler, writes
// the records that changed during a frame as one commit at its tick, and forgets them on log-out
// or account change (the next LoadAll takes them up again, saving included).
//
// A record stays due until its write succeeded: a commit that fails (a full or failing disk) is
// tried again after 1, 2, 4, ... ticks, at most kMaxRetryTicks apart, with whatever changed
// meanwhile.

#include <functional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/di/container.h"
#include "engine/event.h"
#include "foundation/save/base_data.h"
#include "foundation/save/i_data_handler.h"
#include "foundation/save/storage_object.h"

namespace foundation {

class DataManager : public engine::di::ITickable, public engine::di::IDisposable {
 public:
  using BackupSetter = std::function<void(int)>;

  // setBaseIndexBackup stores the base-progress backup value (0 on log-out).
  explicit DataManager(BackupSetter setBaseIndexBackup = {});
  ~DataManager() override;
  DataManager(const DataManager&) = delete;
  DataManager& operator=(const DataManager&) = delete;

  void SetDataManager(IDataHandler& dataHandler) { m_DataHandler = &dataHandler; }

  // Registers a record (not owned). Before LoadAll has completed the record joins the load
  // list; afterwards it is loaded at once. A second record of one class is refused.
  void AddDataToSystem(BaseData& data);
  // Writes the record when it has unsaved changes, then forgets it (a record whose owner goes;
  // a destroyed record leaves on its own, without the write).
  void RemoveDataFromSystem(BaseData& data);
  void LoadAll(std::function<void()> finishCallback);

  std::unique_ptr<BaseData> CreateFromRawData(const RecordType& type, const std::string& rawData);
  void OverrideStorageAndDeInit(const std::vector<foundation::StorageObject>& newStorage);
  void ClearData();

  // The loaded records by class.
  const std::unordered_map<const RecordType*, BaseData*>& DataByTypes() const {
    return m_DataByTypes;
  }
  template <class T>
  T* Get() const {
    auto it = m_DataByTypes.find(&RecordTypeOf<T>());
    return it == m_DataByTypes.end() ? nullptr : static_cast<T*>(it->second);
  }
  bool IsRegistered(const std::string& key) const;
  bool IsInitialized() const { return m_IsInitialized; }
  bool IsDirty(const BaseData& data) const;
  // The record is loaded and holds everything stored of it (see IDataHandler::IsStoredCopyKnown).
  bool IsStoredCopyKnown(const BaseData& data) const;

  // Raised when the live records were forgotten (ClearData, OverrideStorageAndDeInit): the
  // records held until then belong to an account that is gone, and nothing may be written
  // through them any more.
  engine::Event<void()> OnLiveRecordsForgotten;

  // Runs `callback` once every record is written: after the tick that commits what is due now
  // (at the next tick when nothing is due). What has to wait for a grant to be on the disk (a
  // store transaction to finish) waits here. Dropped when the live records are forgotten.
  void WhenSaved(std::function<void()> callback);

  static constexpr int kMaxRetryTicks = 900;

  // Per frame: writes every record marked dirty since the last tick, once, as one commit.
  void Tick() override;
  // Writes the pending set once more.
  void Dispose() override;

 private:
  struct Registration {
    BaseData* data;
    engine::EventToken token;
  };
  void OnRecordDirty(BaseData& data);
  friend class BaseData;
  void ForgetRecord(BaseData& data);
  void EnterLoaded(BaseData& data);
  void Subscribe(Registration& registration);
  void ForgetLiveRecords();
  void WritePending();

  std::vector<Registration> m_DatasToLoad;
  std::unordered_map<const RecordType*, BaseData*> m_DataByTypes;
  std::vector<BaseData*> m_DataToSave;  // a set, in the order records became dirty
  std::vector<BaseData*> m_Committing;  // the batch of the commit under way
  std::vector<std::function<void()>> m_WhenSaved;
  int m_FailedCommits = 0;
  int m_RetryWait = 0;
  IDataHandler* m_DataHandler = nullptr;
  BackupSetter m_SetBaseIndexBackup;
  bool m_IsInitialized = false;
  bool m_Loading = false;
};

}  // namespace foundation
