#pragma once
// Run-time identity of a saved record class: the storage key (the class's short name), the
// namespace-qualified name used in log lines, and a factory for a fresh, unregistered instance.
// One immutable descriptor per class; compare descriptors by address.

#include <memory>
#include <string>

namespace foundation {

class BaseData;

struct RecordType {
  std::string name;      // storage key, e.g. "PlayerData"
  std::string fullName;  // for log lines, e.g. "Persistence.PlayerData"
  std::unique_ptr<BaseData> (*create)();
};

// The descriptor of record class T. T declares `static constexpr const char* kTypeName` and
// `kFullTypeName` and is default-constructible.
template <class T>
const RecordType& RecordTypeOf() {
  static const RecordType type{T::kTypeName, T::kFullTypeName,
                               []() -> std::unique_ptr<BaseData> { return std::make_unique<T>(); }};
  return type;
}

}  // namespace foundation
