/*
 * Finds JSON assets by bare name through an index that maps each file's stem to its path. Load and
 * Exists both check the name, then have BuildIndexOnce walk the root folder if that has not been
 * done yet. The index is never refreshed, so files added after the first lookup stay unknown to
 * this loader. File contents are not cached: each Load reads and parses the file again.
 */
#include "foundation/config/asset_loader.h"

#include <filesystem>
#include <fstream>
#include <sstream>
#include <system_error>
#include <utility>

#include "engine/json/json.h"
#include "engine/log/log.h"

namespace foundation {

namespace fs = std::filesystem;

AssetLoader::AssetLoader(std::string rootFolder) : m_RootFolder(std::move(rootFolder)) {}

bool AssetLoader::IsAcceptableName(std::string_view name) {
  if (name.empty()) return false;
  if (name.find('/') != std::string_view::npos) return false;
  if (name.find('\\') != std::string_view::npos) return false;
  // Refuses two dots anywhere, so a name such as "a..b" is turned down as well.
  if (name.find("..") != std::string_view::npos) return false;
  return true;
}

void AssetLoader::BuildIndexOnce() const {
  if (m_Indexed) return;
  // Set before the walk, so a missing folder is logged once and not searched for again on every
  // lookup.
  m_Indexed = true;
  std::error_code ec;
  if (!fs::is_directory(m_RootFolder, ec)) {
    engine::log::Error("AssetLoader: assets folder '{}' not found", m_RootFolder);
    return;
  }
  fs::recursive_directory_iterator it(m_RootFolder, fs::directory_options::skip_permission_denied,
                                      ec);
  for (; !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
    const fs::directory_entry& entry = *it;
    // A separate error code lets one unreadable entry be skipped; sharing `ec` would end the whole
    // walk.
    std::error_code fileEc;
    if (!entry.is_regular_file(fileEc) || entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    auto [found, inserted] = m_Paths.emplace(name, entry.path().string());
    // The first path stays in m_Paths and the name also goes into m_Ambiguous. With three files of
    // one name, the second is logged and the third finds the name already in the set.
    if (!inserted && m_Ambiguous.insert(name).second) {
      engine::log::Error("AssetLoader: two assets are named '{}' ('{}' and '{}'); neither is loaded",
                         name, found->second, entry.path().string());
    }
  }
  if (ec) engine::log::Error("AssetLoader: cannot list '{}': {}", m_RootFolder, ec.message());
}

bool AssetLoader::Exists(const std::string& resourceName) const {
  if (!IsAcceptableName(resourceName)) return false;
  BuildIndexOnce();
  // An ambiguous name is still a key of m_Paths, so both containers must be asked.
  return m_Paths.contains(resourceName) && !m_Ambiguous.contains(resourceName);
}

std::optional<nlohmann::json> AssetLoader::Load(const std::string& resourceName) const {
  if (!IsAcceptableName(resourceName)) {
    engine::log::Error("AssetLoader: refused asset name '{}' (empty, or a path)", resourceName);
    return std::nullopt;
  }
  BuildIndexOnce();
  if (m_Ambiguous.contains(resourceName)) return std::nullopt;  // logged at indexing
  auto it = m_Paths.find(resourceName);
  if (it == m_Paths.end()) {
    engine::log::Error("AssetLoader: asset '{}' not found below '{}'", resourceName, m_RootFolder);
    return std::nullopt;
  }
  std::ifstream in(it->second, std::ios::binary);
  if (!in) {
    engine::log::Error("AssetLoader: asset '{}' cannot be read from '{}'", resourceName,
                       it->second);
    return std::nullopt;
  }
  std::ostringstream text;
  text << in.rdbuf();
  std::string error;
  std::optional<nlohmann::json> json = engine::json::TryParse(text.str(), &error);
  if (!json) {
    engine::log::Error("AssetLoader: asset '{}' ('{}') does not parse: {}", resourceName,
                       it->second, error);
  }
  // Still nullopt here if parsing failed.
  return json;
}

}  // namespace foundation
