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
  // Writes one record; throws when its copy on the device could not be written.
  virtual void Save(BaseData& data) = 0;
  // What a SaveTogether left unwritten; those records stay due.
  struct SaveResult {
    std::vector<BaseData*> held;    // kept back by the handler for now (nothing failed)
    std::vector<BaseData*> failed;  // their write failed (a full or failing disk)
  };
  // Writes the records as one commit: on the device all of them are replaced or none is (a
  // purchase's transaction id and its coins, a card upgrade's price and its level). This
  // default, for handlers without commits, writes them one by one.
  virtual SaveResult SaveTogether(const std::vector<BaseData*>& data) {
    SaveResult result;
    for (BaseData* d : data) {
      try {
        Save(*d);
      } catch (...) {
        result.failed.push_back(d);
      }
    }
    return result;
  }
  // A new, unregistered record built from stored text (defaults where the text says nothing).
  virtual std::unique_ptr<BaseData> CreateFromRawData(const RecordType& type,
                                                      const std::string& rawData) = 0;
  // False while the record's stored copy exists but could not be read or parsed, so that the
  // live record lacks what it holds.
  virtual bool IsStoredCopyKnown(const RecordType& type) const {
    (void)type;
    return true;
  }
  virtual void OverrideLocalData(const std::vector<foundation::StorageObject>& newStorage) = 0;
  virtual void CleanLocalData() = 0;
};

}  // namespace foundation
