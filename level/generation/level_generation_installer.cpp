/*
 * Binds the factories for the level templates and the generator settings. Both draw on the bound
 * asset loader, which therefore has to be resolvable when either factory runs.
 */
#include "level/generation/level_generation_installer.h"

#include <memory>

#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "level/generation/level_generator.h"
#include "level/generation/level_templates.h"

namespace level {

void LevelGenerationInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  container.Bind<LevelTemplates>().FromMethod([](Container& c) {
    const foundation::AssetLoader& assets = c.Resolve<foundation::AssetLoader>();
    // The lambda holds the loader by reference, so the loader must outlive the templates object.
    // Component registrars are optional, hence TryResolve.
    return std::make_unique<LevelTemplates>(
        [&assets](const std::string& name) { return assets.Load(name); },
        c.TryResolve<LevelComponentRegistrars>());
  });
  container.Bind<LevelGeneratorSettings>().FromMethod([](Container& c) {
    std::optional<nlohmann::json> json = c.Resolve<foundation::AssetLoader>().Load("LevelGenerator");
    if (!json) {
      engine::log::Error("The LevelGenerator asset is missing: levels are built with defaults");
      return std::make_unique<LevelGeneratorSettings>();
    }
    // FromJson replaces bad values one by one, so a single faulty field does not discard the rest.
    return std::make_unique<LevelGeneratorSettings>(LevelGeneratorSettings::FromJson(*json));
  });
}

}  // namespace level
