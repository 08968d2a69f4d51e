#pragma once
// Stand-in of the publisher SDK's remote-tuning service: the remote-configuration items read
// from a JSON file ({"<ItemClass>": {<fields>}, ...}), so that features switched off by default
// can be switched on without a rebuild. A missing file means no remote items; a file that does
// not parse is logged once and also gives no items.

#include <filesystem>
#include <map>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

class RemoteConfigStore {
 public:
  // No items.
  RemoteConfigStore() = default;
  // Items of the file (the setting; assets/remote_config.json by default).
  static RemoteConfigStore FromFile(const std::filesystem::path& file);
  static RemoteConfigStore FromText(std::string_view text, std::string_view origin = "text");

  // The item of that class name, or none.
  const nlohmann::json* Find(std::string_view itemName) const;
  void SetItem(const std::string& itemName, nlohmann::json item) {
    m_Items[itemName] = std::move(item);
  }
  void RemoveItem(const std::string& itemName) { m_Items.erase(itemName); }
  std::size_t Count() const { return m_Items.size(); }
  // Every item as one JSON text, keys sorted: the same items give the same text.
  std::string CanonicalText() const;

 private:
  std::map<std::string, nlohmann::json, std::less<>> m_Items;
};

}  // namespace platform
