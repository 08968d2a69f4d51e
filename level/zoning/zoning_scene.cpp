/*
 * Builds two objects while they are inactive, fills them, binds their components in the container,
 * and only then injects and wakes them. The zonings travel from the asset loader through
 * ZoningDataContainer::FromJson into the manager as its default container. Neither a failed load
 * nor a refused container stops the build, so the returned manager may hold no default container.
 */
#include "level/zoning/zoning_scene.h"

#include <array>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "foundation/config/asset_loader.h"
#include "level/zoning/zoning.h"

namespace level {

ZoningManager* BuildZoning(engine::Scene& scene, engine::di::Container& c) {
  engine::GameObject& environments = scene.CreateGameObject("Environments");
  environments.SetActive(false);  // filled and injected before it wakes
  auto& environment = environments.AddComponent<EnvironmentManager>();
  constexpr std::array kTypes{EnvironmentType::Water,  EnvironmentType::City,
                              EnvironmentType::Desert, EnvironmentType::Forest,
                              EnvironmentType::Space,  EnvironmentType::Volcano};
  for (EnvironmentType type : kTypes) {
    engine::GameObject& child = environments.CreateChild(EnvironmentName(type));
    environment.m_Environments.push_back({type, &child});
  }
  c.BindInstance<EnvironmentManager>(environment);

  engine::GameObject& zoningObject = scene.CreateGameObject("ZoningManager");
  zoningObject.SetActive(false);
  auto& zoning = zoningObject.AddComponent<ZoningManager>();
  std::optional<nlohmann::json> json;
  if (auto* assets = c.TryResolve<foundation::AssetLoader>()) json = assets->Load(kZoningsAsset);
  std::optional<ZoningDataContainer> zonings =
      json ? ZoningDataContainer::FromJson(*json, kZoningsAsset) : std::nullopt;
  if (zonings) {
    zoning.SetDefaultContainer(std::move(*zonings));
  } else if (!json) {
    // FromJson logs a refused container itself, so this branch reports only the case without any
    // json, which also covers a container with no AssetLoader bound.
    engine::log::Error("The {} asset is missing: levels keep the default background",
                       kZoningsAsset);
  }
  c.BindInstance<ZoningManager>(zoning);

  // Both components are bound before either is injected, so each can resolve the other whatever
  // the order.
  c.InjectGameObject(environments);
  c.InjectGameObject(zoningObject);
  environments.SetActive(true);
  zoningObject.SetActive(true);
  return &zoning;
}

}  // namespace level
