/*
 * Tracks registered records from load to write. A record enters m_DatasToLoad with a subscription
 * to its OnDirty, and joins m_DataByTypes once the storage handler reports it loaded. Its OnDirty
 * event only queues it in m_DataToSave; Tick hands that queue to the handler as one batch and puts
 * back what was not written. Set the storage handler before LoadAll, since loading and saving both
 * go through it. Records are held as raw pointers, so a record's destructor has to take it out of
 * all these lists.
 */
#include "foundation/save/data_manager.h"

#include <algorithm>
#include <exception>
#include <memory>

#include "engine/log/log.h"

namespace foundation {

DataManager::DataManager(BackupSetter setBaseIndexBackup)
    : m_SetBaseIndexBackup(std::move(setBaseIndexBackup)) {}

// Records are owned elsewhere and may already be gone; nothing of theirs is touched here.
BaseData::~BaseData() {
  if (m_Registrar) m_Registrar->ForgetRecord(*this);
}

DataManager::~DataManager() {
  // Records still listed are alive, because a destroyed one has removed itself through
  // ForgetRecord. Clearing m_Registrar keeps their later destructors from calling into this
  // manager once it is gone.
  for (Registration& r : m_DatasToLoad) {
    r.data->OnDirty.Remove(r.token);
    r.data->m_Registrar = nullptr;
  }
}

void DataManager::RemoveDataFromSystem(BaseData& data) {
  if (data.m_Registrar != this) return;
  if (IsDirty(data) && m_DataHandler) {
    try {
      m_DataHandler->Save(data);
    } catch (const std::exception& e) {
      engine::log::Error("Saving {} failed: {}", data.GetRecordType().fullName, e.what());
    }
  }
  // Runs after a failed write too, so the caller may destroy the record either way.
  ForgetRecord(data);
}

void DataManager::ForgetRecord(BaseData& data) {
  std::erase_if(m_DatasToLoad, [&](const Registration& r) {
    if (r.data != &data) return false;
    data.OnDirty.Remove(r.token);
    return true;
  });
  std::erase(m_DataToSave, &data);
  // WritePending looks here after its commit, so a record that leaves while the commit runs is not
  // queued again.
  std::erase(m_Committing, &data);
  // Searched by pointer, not by GetRecordType(): when the call comes from ~BaseData the derived
  // part is already destroyed and its virtual functions can't be used.
  for (auto it = m_DataByTypes.begin(); it != m_DataByTypes.end();) {
    it = it->second == &data ? m_DataByTypes.erase(it) : std::next(it);
  }
  data.m_Registrar = nullptr;
}

bool DataManager::IsRegistered(const std::string& key) const {
  return std::any_of(m_DatasToLoad.begin(), m_DatasToLoad.end(),
                     [&](const Registration& r) { return r.data->GetRecordType().name == key; });
}

bool DataManager::IsDirty(const BaseData& data) const {
  return std::find(m_DataToSave.begin(), m_DataToSave.end(), &data) != m_DataToSave.end();
}

bool DataManager::IsStoredCopyKnown(const BaseData& data) const {
  auto it = m_DataByTypes.find(&data.GetRecordType());
  if (it == m_DataByTypes.end() || it->second != &data) return false;
  return !m_DataHandler || m_DataHandler->IsStoredCopyKnown(data.GetRecordType());
}

void DataManager::AddDataToSystem(BaseData& data) {
  const RecordType& type = data.GetRecordType();
  for (const Registration& r : m_DatasToLoad) {
    // Classes are compared by the address of their RecordType, the same identity that keys
    // m_DataByTypes.
    if (&r.data->GetRecordType() == &type) {
      engine::log::Error("A record of class {} is already registered; the second one is ignored",
                         type.fullName);
      return;
    }
  }
  m_DatasToLoad.push_back(Registration{&data, 0});
  // Subscribes the element inside the vector, so that the token is kept in the stored
  // registration.
  Subscribe(m_DatasToLoad.back());
  data.m_Registrar = this;
  // Before the first LoadAll the record waits for it. During and after the load it is loaded
  // on its own, so a record added by a load callback never holds up the batch.
  if (!m_IsInitialized && !m_Loading) return;
  if (!m_DataHandler) {
    engine::log::Error("DataManager has no storage handler to load {}", type.fullName);
    return;
  }
  m_DataHandler->Load(data, [this](BaseData& loaded) { EnterLoaded(loaded); });
}

void DataManager::Subscribe(Registration& registration) {
  // Token 0 means not subscribed; the test lets EnterLoaded call this for records that still
  // listen.
  if (registration.token != 0) return;
  registration.token = registration.data->OnDirty.Add([this](BaseData& d) { OnRecordDirty(d); });
}

void DataManager::EnterLoaded(BaseData& data) {
  // A record forgotten with its account (log-out, switch, deletion) saves again once reloaded.
  for (Registration& r : m_DatasToLoad) {
    if (r.data == &data) Subscribe(r);
  }
  // Entered before OnLoaded, so the record's own callback can already find it through Get.
  m_DataByTypes[&data.GetRecordType()] = &data;
  data.OnLoaded();
}

void DataManager::LoadAll(std::function<void()> finishCallback) {
  m_DataByTypes.clear();
  if (!m_DataHandler) {
    engine::log::Error("DataManager.LoadAll without a storage handler");
    return;
  }
  // The batch is the list as it stands now; the count to reach is its size.
  std::vector<BaseData*> batch;
  batch.reserve(m_DatasToLoad.size());
  for (const Registration& r : m_DatasToLoad) batch.push_back(r.data);
  // Held by shared pointers because the load callback may run after this function has returned.
  auto pending = std::make_shared<std::vector<BaseData*>>(batch);
  auto done = std::make_shared<bool>(false);
  auto finish = std::make_shared<std::function<void()>>(std::move(finishCallback));
  auto complete = [this, pending, done, finish]() {
    if (*done) return;
    *done = true;
    m_Loading = false;
    m_IsInitialized = true;
    if (*finish) (*finish)();
  };
  m_Loading = true;
  if (batch.empty()) {
    complete();
    return;
  }
  m_DataHandler->Load(batch, [this, pending, complete](BaseData& loaded) {
    auto it = std::find(pending->begin(), pending->end(), &loaded);
    if (it == pending->end()) return;  // not of this batch, or reported twice
    // Taken out before EnterLoaded, so a repeated report is ignored. With three records, the third
    // distinct report empties the list and completes the load.
    pending->erase(it);
    EnterLoaded(loaded);
    if (pending->empty()) complete();
  });
}

std::unique_ptr<BaseData> DataManager::CreateFromRawData(const RecordType& type,
                                                         const std::string& rawData) {
  if (!m_DataHandler) return type.create();
  return m_DataHandler->CreateFromRawData(type, rawData);
}

void DataManager::ForgetLiveRecords() {
  m_DataToSave.clear();
  m_WhenSaved.clear();
  m_FailedCommits = 0;
  m_RetryWait = 0;
  for (auto& [type, data] : m_DataByTypes) {
    // The registration stays and only its subscription ends: changes made to a forgotten record
    // are not queued until EnterLoaded subscribes it again.
    for (Registration& r : m_DatasToLoad) {
      if (r.data == data && r.token != 0) {
        data->OnDirty.Remove(r.token);
        r.token = 0;
      }
    }
  }
  m_DataByTypes.clear();
  OnLiveRecordsForgotten.Invoke();
}

void DataManager::OverrideStorageAndDeInit(const std::vector<foundation::StorageObject>& newStorage) {
  // Forgetting comes first, so that changes still due from the old records are not written over
  // the new storage.
  ForgetLiveRecords();
  if (m_DataHandler) m_DataHandler->OverrideLocalData(newStorage);
}

void DataManager::ClearData() {
  ForgetLiveRecords();
  if (m_SetBaseIndexBackup) m_SetBaseIndexBackup(0);
  if (m_DataHandler) m_DataHandler->CleanLocalData();
}

void DataManager::OnRecordDirty(BaseData& data) {
  if (!IsDirty(data)) m_DataToSave.push_back(&data);
}

void DataManager::WritePending() {
  if (m_DataToSave.empty() || !m_DataHandler) return;
  if (m_RetryWait > 0) {
    // A wait of 1 skips exactly one tick: this one counts down to 0 and the next one commits.
    --m_RetryWait;
    return;
  }
  // Records made dirty while the commit runs join the next one.
  std::vector<BaseData*> batch;
  batch.swap(m_DataToSave);
  m_Committing = batch;
  IDataHandler::SaveResult result;
  try {
    result = m_DataHandler->SaveTogether(batch);
  } catch (const std::exception& e) {
    engine::log::Error("Saving {} records failed: {}", batch.size(), e.what());
    // An exception doesn't tell which records were written, so the whole batch counts as failed.
    result.failed = batch;
  } catch (...) {
    engine::log::Error("Saving {} records failed", batch.size());
    result.failed = batch;
  }
  // A record that was not written stays due, ahead of what became dirty meanwhile; a record
  // that left the system during the commit (its owner went) is not kept.
  std::vector<BaseData*> due;
  // With A failed, B held, and C and then A made dirty during the commit, the new queue is A, B,
  // C.
  for (const std::vector<BaseData*>* list : {&result.failed, &result.held}) {
    for (BaseData* data : *list) {
      const bool stillHere =
          std::find(m_Committing.begin(), m_Committing.end(), data) != m_Committing.end();
      if (stillHere && std::find(due.begin(), due.end(), data) == due.end()) due.push_back(data);
    }
  }
  m_Committing.clear();
  for (BaseData* data : m_DataToSave) {
    if (std::find(due.begin(), due.end(), data) == due.end()) due.push_back(data);
  }
  m_DataToSave = std::move(due);
  // Held records alone cause no waiting; they go into the next tick's batch.
  if (result.failed.empty()) {
    m_FailedCommits = 0;
    return;
  }
  // The waits run 1, 2, 4 up to 512 at the tenth failure in a row; the eleventh gives 1024, cut to
  // 900. Capping the shift at 10 keeps it from overflowing however long the failures last.
  m_RetryWait = std::min(kMaxRetryTicks, 1 << std::min(m_FailedCommits, 10));
  ++m_FailedCommits;
  engine::log::Warning("{} records are not saved yet; tried again in {} frames",
                       result.failed.size(), m_RetryWait);
}

void DataManager::WhenSaved(std::function<void()> callback) {
  if (callback) m_WhenSaved.push_back(std::move(callback));
}

void DataManager::Tick() {
  WritePending();
  // Failed and held records are back in the queue by now, so callbacks wait until those are
  // written too.
  if (!m_DataToSave.empty() || m_WhenSaved.empty()) return;
  std::vector<std::function<void()>> callbacks;
  // Swapped out first, so a callback may call WhenSaved again without disturbing this loop; the
  // new one waits for a later tick.
  callbacks.swap(m_WhenSaved);
  for (const std::function<void()>& callback : callbacks) {
    try {
      callback();
    } catch (const std::exception& e) {
      engine::log::Error("A callback after saving failed: {}", e.what());
    }
  }
}

void DataManager::Dispose() {
  WritePending();
}

}  // namespace foundation
