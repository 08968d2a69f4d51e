#include "engine/io/data_path.h"

#include <algorithm>
#include <cstdlib>
#include <system_error>

#include "engine/io/file_system.h"

namespace engine::io {
namespace {

namespace fs = std::filesystem;

// The path with every link resolved, also a link whose target does not exist yet (which
// weakly_canonical leaves as it is, though a write through it lands at the target).
fs::path ResolveLinks(const fs::path& path, int depth, std::error_code& ec) {
  const fs::path absolute = fs::absolute(path, ec);
  if (ec) return {};
  fs::path existing;
  fs::path rest;
  for (const fs::path& part : absolute) {
    if (rest.empty() && fs::exists(fs::symlink_status(existing / part, ec))) {
      existing /= part;
    } else {
      rest /= part;
    }
  }
  ec.clear();
  if (depth < 40 && fs::is_symlink(fs::symlink_status(existing, ec)) && !fs::exists(existing, ec)) {
    fs::path target = fs::read_symlink(existing, ec);
    if (ec) return {};
    if (target.is_relative()) target = existing.parent_path() / target;
    return ResolveLinks(rest.empty() ? target : target / rest, depth + 1, ec);
  }
  ec.clear();
  return fs::weakly_canonical(absolute, ec);
}

}  // namespace

DataPath::DataPath(std::filesystem::path root) : m_Root(std::move(root)) {
  IgnoreFileSizeSignal();
}

bool DataPath::Contains(const std::filesystem::path& path) const {
  std::error_code ec;
  const fs::path root = ResolveLinks(m_Root, 0, ec);
  if (ec) return false;
  const fs::path target = ResolveLinks(path, 0, ec);
  if (ec) return false;
  // Compared element by element, so "/data-other" is not taken as inside "/data". A trailing
  // separator of the root leaves an empty last element, which is skipped.
  auto r = root.begin();
  auto t = target.begin();
  for (; r != root.end(); ++r, ++t) {
    if (r->empty() && std::next(r) == root.end()) break;
    if (t == target.end() || *r != *t) return false;
  }
  return true;
}

std::filesystem::path DataPath::DefaultRoot(std::string_view appName) {
  const std::string app(appName);
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/') {
    return std::filesystem::path(xdg) / app;
  }
  if (const char* home = std::getenv("HOME"); home && home[0] != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / app;
  }
  return std::filesystem::path(app + "-data");
}

}  // namespace engine::io
