#pragma once
// Designer data by resource name. Every asset is a JSON file `<name>.json` somewhere below the
// assets root; callers name it without folder or extension ("LevelManagerConfig"), so assets may
// be moved between folders without touching code.
//
// The index of names is built once, on the first Load, by walking the root. Two files with the
// same name below the root make that name ambiguous: it is logged once, at indexing, and Load
// refuses it rather than guess which one was meant. A name that is empty, holds a path
// separator or "..", is refused with a logged error before any file is touched. A missing asset
// or one that does not parse is logged and gives nullopt; the caller keeps its fallback.
//
//   foundation::AssetLoader assets("assets");
//   if (std::optional<nlohmann::json> json = assets.Load("LevelManagerConfig")) { ... }

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace foundation {

class AssetLoader {
 public:
  explicit AssetLoader(std::string rootFolder);

  // The parsed asset, or nullopt (logged) when the name is refused, missing, ambiguous or the
  // file does not parse.
  std::optional<nlohmann::json> Load(const std::string& resourceName) const;

  // Whether an asset of that name exists (no error is logged when it does not).
  bool Exists(const std::string& resourceName) const;

  const std::string& RootFolder() const { return m_RootFolder; }

 private:
  void BuildIndexOnce() const;
  static bool IsAcceptableName(std::string_view name);

  std::string m_RootFolder;
  // Built lazily: loading is logically const.
  mutable bool m_Indexed = false;
  mutable std::map<std::string, std::string, std::less<>> m_Paths;
  mutable std::set<std::string, std::less<>> m_Ambiguous;
};

}  // namespace foundation
