#pragma once
// Base of every saved record: one JSON document per record class. A setter changes a field and
// calls Save(), which only raises OnDirty; the DataManager writes the record once at its next
// tick however many setters ran.

#include <cmath>
#include <cstdint>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "engine/event.h"
#include "foundation/save/record_type.h"

namespace foundation {

class DataManager;

class BaseData {
 public:
  BaseData() = default;
  BaseData(const BaseData&) = delete;
  BaseData& operator=(const BaseData&) = delete;
  // A record that goes while registered (a scene's record, when its scene unloads) leaves its
  // data manager, which would otherwise keep writing through a freed object.
  virtual ~BaseData();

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

 private:
  friend class DataManager;
  DataManager* m_Registrar = nullptr;
};

// Reads a 32-bit integer member of a stored record: integers in range, or floating-point values
// that are whole numbers in range. Anything else throws std::invalid_argument, so a record with
// such a member counts as not parsing.
inline int ReadInt32(const nlohmann::ordered_json& value) {
  if (value.is_number_integer()) {
    if (value.is_number_unsigned()) {
      const auto u = value.get<std::uint64_t>();
      if (u <= static_cast<std::uint64_t>(INT32_MAX)) return static_cast<int>(u);
    } else {
      const auto i = value.get<std::int64_t>();
      if (i >= INT32_MIN && i <= INT32_MAX) return static_cast<int>(i);
    }
  } else if (value.is_number_float()) {
    const double d = value.get<double>();
    if (std::isfinite(d) && d == std::floor(d) && d >= INT32_MIN && d <= INT32_MAX) {
      return static_cast<int>(d);
    }
  }
  throw std::invalid_argument("expected a 32-bit integer, found " + value.dump());
}

inline bool ReadBool(const nlohmann::ordered_json& value) {
  if (!value.is_boolean())
    throw std::invalid_argument("expected true or false, found " + value.dump());
  return value.get<bool>();
}

// Convenience base: fills in the record type for class Derived.
template <class Derived>
class Record : public BaseData {
 public:
  const RecordType& GetRecordType() const override { return RecordTypeOf<Derived>(); }
};

}  // namespace foundation
