/*
 * FromFile reads the text and FromText parses it into a map of named items; a missing, unreadable
 * or malformed source is logged and yields an empty store.
 */
#include "platform/remote_config_store.h"

#include <fstream>
#include <sstream>

#include "engine/log/log.h"

namespace platform {

RemoteConfigStore RemoteConfigStore::FromFile(const std::filesystem::path& file) {
  std::error_code ec;
  // With the error code, a failed existence check counts as a missing file instead of throwing.
  if (!std::filesystem::exists(file, ec)) {
    engine::log::Info("No remote configuration file {}: every item has its coded defaults",
                      file.string());
    return RemoteConfigStore();
  }
  std::ifstream in(file, std::ios::binary);
  std::stringstream buffer;
  buffer << in.rdbuf();
  if (!in && !in.eof()) {
    engine::log::Error("Remote configuration file {} cannot be read", file.string());
    return RemoteConfigStore();
  }
  return FromText(buffer.str(), file.string());
}

RemoteConfigStore RemoteConfigStore::FromText(std::string_view text, std::string_view origin) {
  RemoteConfigStore store;
  try {
    const nlohmann::json json = nlohmann::json::parse(text);
    if (!json.is_object()) throw std::runtime_error("the top level is not a JSON object");
    for (auto it = json.begin(); it != json.end(); ++it) store.m_Items[it.key()] = it.value();
  } catch (const std::exception& e) {
    engine::log::Error("Remote configuration {} does not parse, coded defaults are used: {}",
                       origin, e.what());
    // A throw partway through the copying must not leave half the items in place.
    store.m_Items.clear();
  }
  return store;
}

const nlohmann::json* RemoteConfigStore::Find(std::string_view itemName) const {
  auto it = m_Items.find(itemName);
  // The pointer goes into the map itself, so it must not be kept past the removal of that item or
  // the life of the store.
  return it == m_Items.end() ? nullptr : &it->second;
}

std::string RemoteConfigStore::CanonicalText() const {
  nlohmann::json all = nlohmann::json::object();
  for (const auto& [name, item] : m_Items) all[name] = item;
  return all.dump();
}

}  // namespace platform
