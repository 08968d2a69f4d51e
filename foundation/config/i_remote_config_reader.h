#pragma once
// Remote-configuration items as the foundation reads them. The publisher SDK's facade
// implements FindItem; the reading rules live here so that every implementation keeps them:
// GetItemOrDefault<T> returns the item of class T, or a T with the class's coded defaults when
// there is none or it does not parse (logged once per class and reader).
//
// An item class T is a plain struct whose default member initialisers are the coded defaults,
// names itself with `static constexpr const char* kItemName`, and has a from_json that fills
// only the fields present (NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT does that):
//
//   struct RemoteConfig {
//     static constexpr const char* kItemName = "RemoteConfig";
//     bool useAutoQuality = false;
//     NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RemoteConfig, useAutoQuality)
//   };
//   bool autoQuality = reader.GetItemOrDefault<RemoteConfig>().useAutoQuality;

#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace foundation {

class IRemoteConfigReader {
 public:
  virtual ~IRemoteConfigReader() = default;

  // The raw item of that class name, or null when there is none.
  virtual const nlohmann::json* FindItem(std::string_view itemName) const = 0;

  template <class T>
  T GetItemOrDefault() const {
    std::optional<T> item = GetItem<T>();
    return item ? std::move(*item) : T{};
  }

  // The item of class T, or none when there is no readable one.
  template <class T>
  std::optional<T> GetItem() const {
    const nlohmann::json* json = FindItem(T::kItemName);
    if (!json) return std::nullopt;
    try {
      T item{};
      from_json(*json, item);
      return item;
    } catch (const std::exception& e) {
      if (m_Reported.insert(T::kItemName).second) {
        engine::log::Error(
            "Remote configuration item {} does not parse, coded defaults are used: {}",
            T::kItemName, e.what());
      }
      return std::nullopt;
    }
  }

 private:
  // Item classes already reported as unreadable; reading is logically const.
  mutable std::set<std::string, std::less<>> m_Reported;
};

// Items held in memory; enough for tools and tests until the SDK's facade is bound.
class InMemoryRemoteConfig final : public IRemoteConfigReader {
 public:
  const nlohmann::json* FindItem(std::string_view itemName) const override {
    auto it = m_Items.find(itemName);
    return it == m_Items.end() ? nullptr : &it->second;
  }
  void SetItem(const std::string& itemName, nlohmann::json item) {
    m_Items[itemName] = std::move(item);
  }

 private:
  std::map<std::string, nlohmann::json, std::less<>> m_Items;
};

}  // namespace foundation
