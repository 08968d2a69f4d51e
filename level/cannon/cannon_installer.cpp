/*
 * Binds the cannon feature's services into a container as factory methods that find one another by
 * resolving from that container. The cannon manager is built from the legacy inventory and the
 * configurations, and the visual factory from the level templates and the legacy charge speed. An
 * asset that can't be loaded is logged and replaced by a usable default, so resolving still yields
 * an object. Some of these objects keep raw pointers or references to others, which makes their
 * lifetimes depend on the container.
 */
#include "level/cannon/cannon_installer.h"

#include <memory>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "engine/scene/game_object.h"
#include "engine/scene/component_registry.h"
#include "foundation/config/asset_loader.h"
#include "foundation/incremental/incremental_data.h"
#include "level/cannon/cannon.h"
#include "level/cannon/cannon_spawner.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_animation.h"
#include "level/cannon/shoot_fever.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "level/generation/level_templates.h"
#include "game/progress/i_progression_manager.h"

namespace level {

// Templates refer to components by these strings, so renaming one breaks the templates that use
// it.
void RegisterCannonComponents(engine::ComponentRegistry& registry) {
  registry.Register<Shoot>("Shoot");
  registry.Register<Shoot_Incremental>("Shoot_Incremental");
  registry.Register<ShootInput_HoldToFire>("ShootInput_HoldToFire");
  registry.Register<ShootFever>("ShootFever");
  registry.Register<CannonVisual>("CannonVisual");
  registry.Register<ShootAnimation>("ShootAnimation");
}

// The header only forward-declares IncrementalData; the destructor must be defined where that type
// is complete so that the unique_ptr can delete it.
NewChargeSpeed::NewChargeSpeed() = default;
NewChargeSpeed::~NewChargeSpeed() = default;

namespace {

// The result itself is not null: a failure shows only as a null Value, which the visual maker
// below tests before touching the shots.
std::unique_ptr<NewChargeSpeed> LoadNewChargeSpeed(engine::di::Container& c) {
  auto speed = std::make_unique<NewChargeSpeed>();
  auto* prefs = c.TryResolve<engine::prefs::IPlayerPrefs>();
  const auto* assets = c.TryResolve<foundation::AssetLoader>();
  std::optional<nlohmann::json> json = assets ? assets->Load(NewChargeSpeed::kAsset) : std::nullopt;
  if (!prefs || !json) {
    engine::log::Error("The {} asset or the preference store is missing: the legacy cannon keeps "
                       "its designer charge speed", NewChargeSpeed::kAsset);
    return speed;
  }
  speed->Value = std::make_unique<foundation::IncrementalData>(
      *prefs, c.TryResolve<foundation::IncrementalEvents>());
  speed->Value->m_Key = NewChargeSpeed::kAsset;
  speed->Value->LoadFields(*json, NewChargeSpeed::kAsset);
  return speed;
}

// Falls back to a single configuration whether the loader, the asset or its last usable entry is
// missing. With base rate 2 and the default increment of 0, that cannon charges 2 per second at
// level 1 and at level 5, before overrides and the upgrade are added.
CannonConfigs LoadConfigs(engine::di::Container& c) {
  std::optional<nlohmann::json> json;
  if (auto* assets = c.TryResolve<foundation::AssetLoader>()) json = assets->Load(CannonConfigs::kAsset);
  std::optional<CannonConfigs> configs = json ? CannonConfigs::FromJson(*json) : std::nullopt;
  if (configs) return std::move(*configs);
  engine::log::Error("The CannonConfigs asset is missing or unusable: every cannon is the basic one");
  CannonConfig basic;
  basic.Id = CannonInstaller::kDefaultCannonId;
  basic.CannonTemplate = CannonInstaller::kDefaultCannonTemplate;
  basic.BaseFireRate = 2.0f;
  return CannonConfigs({basic});
}

}  // namespace

void CannonInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  // Local copies let the lambda capture values instead of the installer, which may be gone by the
  // time the method runs.
  std::map<int, float> overrides = m_FireRateIncreaseById;
  const float addition = m_DifficultyAdditionAtMaxLevel;
  container.Bind<CannonConfigs>().FromMethod([overrides, addition](Container& c) {
    auto configs = std::make_unique<CannonConfigs>(LoadConfigs(c));
    // Applied to whichever configurations were loaded, the built-in one included. An entry of 25
    // for a cannon with base rate 2 means 0.5 more per level.
    configs->OverrideQT(overrides);
    // The charge-speed upgrade bought at home adds its share of each cannon's base rate.
    configs->SetFireRatePercentageIncrementalData(
        c.TryResolve<foundation::IncrementalDataServerPersisted>());
    // The constructor's default of -1 keeps the asset's value; 0 is a real override that removes
    // the addition.
    if (addition >= 0.0f) configs->SetCannonDifficultyAdditionAtMaxCannonLevel(addition);
    return configs;
  });
  // The game binds the legacy inventory kept in the preference store; without it the
  // first-time level fires the basic legacy cannon.
  if (!container.HasBinding<IOldCannonInventory>()) {
    // The check happens while installing, so a game's own inventory has to be bound before this
    // installer runs to be preferred.
    container.Bind<IOldCannonInventory, OldCannonInventory>().FromMethod([](Container&) {
      return std::make_unique<OldCannonInventory>(
          std::make_shared<CannonItem>(kLegacyCannonId, kLegacyCannonTemplate));
    });
  }
  // The inventory and configurations are required, while the progression manager and dispatcher
  // may be null. The manager stores the configurations by reference, so they must outlive it.
  container.Bind<ICannonManager, CannonManager>().FromMethod([](Container& c) {
    return std::make_unique<CannonManager>(&c.Resolve<IOldCannonInventory>(),
                                           c.Resolve<CannonConfigs>(),
                                           c.TryResolve<game::IProgressionManager>(),
                                           c.TryResolve<game::IGameEventsDispatcher>());
  });
  container.Bind<NewChargeSpeed>().FromMethod(LoadNewChargeSpeed);
  container.Bind<CannonFactory>().FromMethod([](Container& c) {
    LevelTemplates* templates = c.TryResolve<LevelTemplates>();
    // Has to precede the first instantiation, since templates can only name registered components.
    if (templates) RegisterCannonComponents(templates->Registry());
    foundation::IncrementalData* chargeSpeed = c.Resolve<NewChargeSpeed>().Value.get();
    // The maker holds the container by reference and the charge speed as a raw pointer owned by
    // NewChargeSpeed, so both must outlive the factory.
    CannonFactory::VisualMaker maker = [&c, templates, chargeSpeed](const std::string& name,
                                                                    engine::Transform& parent)
        -> engine::GameObject* {
      if (!templates) return nullptr;
      const LevelTemplates::Entry* entry = templates->Get(name);
      engine::GameObject* visual = entry ? c.InstantiatePrefab(entry->templ, &parent) : nullptr;
      if (visual && chargeSpeed) {
        // Runs once for each visual made, because the factory caches visuals; inactive children
        // are searched so that no incremental shot is missed.
        for (Shoot_Incremental* shot :
             visual->GetComponentsInChildren<Shoot_Incremental>(/*includeInactive=*/true)) {
          shot->SetChargeSpeedIncremental(chargeSpeed);
        }
      }
      return visual;
    };
    return std::make_unique<CannonFactory>(std::move(maker), kDefaultCannonTemplate,
                                           kDefaultCannonId);
  });
}

}  // namespace level
