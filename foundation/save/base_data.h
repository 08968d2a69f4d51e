#pragma once
// Base of every saved record: one JSON document per record class. A setter changes a field and
// calls Save(), which only raises OnDirty; the DataManager writes the record once at its next
// tick however many setters ran.

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "foundation/save/record_type.h"

namespace foundation {

class BaseData {
 public:
  BaseData() = default;
  BaseData(const BaseData&) = delete;
  BaseData& operator=(const BaseData&) = delete;
  virtual ~BaseData() = default;

  engine::Event<void(BaseData&)> OnDirty;

  // Fold another copy of the same record class into this one.
  virtual void MergeWith(BaseData& other) = 0;
  virtual void OnLoaded() {}
  virtual void OnBeforeSave() {}
  // Every field to its first-start value.
  virtual void InitFromDefaults() = 0;

  virtual const RecordType& GetRecordType() const = 0;

  // The stored form: every public property by its own name.
  virtual nlohmann::ordered_json ToJson() const = 0;
  // Fills this record from its stored form through its property setters. Members absent from
  // the text keep their values; collections present replace the ones held. Throws
  // nlohmann::ordered_json::exception when a member has the wrong type.
  virtual void PopulateFromJson(const nlohmann::ordered_json& json) = 0;

  void Save() {
    OnBeforeSave();
    OnDirty.Invoke(*this);
  }
  void Init() {
    InitFromDefaults();
    Save();
  }
};

// Convenience base: fills in the record type for class Derived.
template <class Derived>
class Record : public BaseData {
 public:
  const RecordType& GetRecordType() const override { return RecordTypeOf<Derived>(); }
};

}  // namespace foundation
