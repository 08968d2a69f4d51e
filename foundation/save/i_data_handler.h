#pragma once
// The storage behind the DataManager: loads live records, writes one record, builds records from
// stored text and replaces or deletes the device's copies on account changes.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "foundation/save/base_data.h"
#include "foundation/save/storage_object.h"

namespace foundation {

class IDataHandler {
 public:
  using OnLoaded = std::function<void(BaseData&)>;
  virtual ~IDataHandler() = default;

  // Fills the given live records from storage; onComplete once per record.
  virtual void Load(const std::vector<BaseData*>& data, OnLoaded onComplete) = 0;
  virtual void Load(BaseData& data, OnLoaded onComplete) = 0;
  virtual void Save(BaseData& data) = 0;
  // A new, unregistered record built from stored text (defaults where the text says nothing).
  virtual std::unique_ptr<BaseData> CreateFromRawData(const RecordType& type,
                                                      const std::string& rawData) = 0;
  virtual void OverrideLocalData(const std::vector<foundation::StorageObject>& newStorage) = 0;
  virtual void CleanLocalData() = 0;
};

}  // namespace foundation
