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
  // Writes past the file-size limit then fail instead of ending the program (see
  // IgnoreFileSizeSignal).
  explicit DataPath(std::filesystem::path root);

  // $XDG_DATA_HOME/<appName> when set and absolute, else $HOME/.local/share/<appName>, else
  // ./<appName>-data when no home is known.
  static std::filesystem::path DefaultRoot(std::string_view appName);

  const std::filesystem::path& Root() const { return m_Root; }
  // Root() / relative. The relative part is the caller's own constant or checked with
  // IsSafeFileName when it comes from data.
  std::filesystem::path Resolve(const std::filesystem::path& relative) const {
    return m_Root / relative;
  }
  // True when `path`, with every link on the way resolved, is the data folder or lies inside it.
  // A record folder or a store that is a link to elsewhere would carry writes out of the data
  // folder; its users refuse it when this is false. False when the path cannot be resolved.
  bool Contains(const std::filesystem::path& path) const;

 private:
  std::filesystem::path m_Root;
};

}  // namespace engine::io
