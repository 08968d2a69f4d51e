#pragma once
// The level's templates (level-design chunks, platforms, the tutorial hand, the rival base),
// loaded by resource name from the game's assets and built from the component registry of the
// level. A template is read once and kept until it is unloaded.
//
//   LevelTemplates templates([&loader](const std::string& name) { return loader.Load(name); });
//   const LevelTemplates::Entry* chunk = templates.Get("LD_Plain_01");
//   if (chunk) container.InstantiatePrefab(chunk->templ, &parent);

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/scene/component_registry.h"
#include "engine/scene/template.h"

namespace level {

// The component types of other subsystems that templates name (the battle's opponents, for
// one), registered by whoever knows them: the composition root binds one for the game.
struct LevelComponentRegistrars {
  std::vector<std::function<void(engine::ComponentRegistry&)>> registrars;
};

class LevelTemplates {
 public:
  // The JSON of a resource, or none (the source logs why).
  using Source = std::function<std::optional<nlohmann::json>(const std::string& resourceName)>;

  struct Entry {
    nlohmann::json tree;
    engine::Template templ;
  };

  // The registry holds the level's components, the engine's UI and animator components and
  // those the registrars add.
  explicit LevelTemplates(Source source, const LevelComponentRegistrars* others = nullptr);
  LevelTemplates(const LevelTemplates&) = delete;
  LevelTemplates& operator=(const LevelTemplates&) = delete;

  // Null when the resource cannot be loaded, or is not a JSON object (logged).
  const Entry* Get(const std::string& resourceName);
  // Forgets a loaded template; the next Get reads it again.
  void Unload(const std::string& resourceName);
  bool IsLoaded(const std::string& resourceName) const { return m_Loaded.count(resourceName) > 0; }

  engine::ComponentRegistry& Registry() { return m_Registry; }

 private:
  Source m_Source;
  engine::ComponentRegistry m_Registry;
  std::map<std::string, Entry> m_Loaded;
};

// Registers every component type that level templates may name.
void RegisterLevelComponents(engine::ComponentRegistry& registry);

}  // namespace level
