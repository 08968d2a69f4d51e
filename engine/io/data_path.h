#pragma once
// The application's persistent data folder: where saved records, preferences and local copies
// live. It is a setting handed over by the composition root; the default is the user's data
// directory ($XDG_DATA_HOME/<app>, else ~/.local/share/<app>).

#include <filesystem>
#include <string>
#include <string_view>

namespace engine::io {

class DataPath {
 public:
  // The folder is created on first use by whoever writes into it (see CreateDirectories).
  explicit DataPath(std::filesystem::path root) : m_Root(std::move(root)) {}

  // $XDG_DATA_HOME/<appName> when set and absolute, else $HOME/.local/share/<appName>, else
  // ./<appName>-data when no home is known.
  static std::filesystem::path DefaultRoot(std::string_view appName);

  const std::filesystem::path& Root() const { return m_Root; }
  // Root() / relative. The relative part is the caller's own constant or checked with
  // IsSafeFileName when it comes from data.
  std::filesystem::path Resolve(const std::filesystem::path& relative) const {
    return m_Root / relative;
  }

 private:
  std::filesystem::path m_Root;
};

}  // namespace engine::io
