/*
 * Wires the mob configurations and the mob manager into the container. Configurations come from
 * the caller's object or from the asset, with a single built-in mob as the last resort. The
 * manager's factory resolves them and has the tuning applied, so the numbers change when the
 * manager is made, not when the bindings are installed.
 */
#include "battle/bridge/mobs_installer.h"

#include <optional>

#include "battle/bridge/mobs_manager.h"
#include "collection/i_armory_manager.h"
#include "collection/i_mob_quorin_tune_overrides.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "game/progress/i_progression_manager.h"

namespace battle {

namespace {

MobsConfigs LoadConfigs(engine::di::Container& c) {
  std::optional<nlohmann::json> json;
  json = c.Resolve<foundation::AssetLoader>().Load(MobsConfigs::kAsset);
  // An asset that did not load and one without a usable mob both end as nullopt, and so share the
  // fallback below.
  std::optional<MobsConfigs> configs = json ? MobsConfigs::FromJson(*json) : std::nullopt;
  if (configs) return std::move(*configs);
  engine::log::Error("The MobsConfigs asset is missing or unusable: one built-in mob plays both "
                     "sides");
  MobsConfigs builtIn({MobsInstaller::BuiltInMob()});
  // A fresh MobsConfigs has -1 as its default id, which would not match the built-in mob.
  builtIn.m_DefaultMob = builtIn.Configs().front().Id;
  return builtIn;
}

}  // namespace

// Every factor is 1, so card level has no effect: a health of 100 stays 100 at level 1 and at
// level 50. The visual definition is left null.
MobConfig MobsInstaller::BuiltInMob() {
  MobConfig mob;
  mob.Id = 0;
  mob.ClassName = "BuiltIn";
  for (float* factor :
       {&mob.BaseCannonFireRateModifier, &mob.CannonFireRateModifierMultiplier,
        &mob.BaseEnemyFireRateModifier, &mob.EnemyFireRateModifierMultiplier,
        &mob.BaseSpeedModifier, &mob.SpeedModifierMultiplier, &mob.BaseBoostDurationModifier,
        &mob.BoostDurationModifierMultiplier, &mob.BaseBoostSpeedModifier,
        &mob.BoostSpeedModifierMultiplier, &mob.HealthMultiplier, &mob.DamageToUnitsMultiplier,
        &mob.DamageToStructuresMultiplier, &mob.PushPowerMultiplier,
        &mob.GiantHealthIncreaseMultiplier, &mob.GiantDamageIncreaseToUnitsMultiplier,
        &mob.GiantPushPowerMultiplier, &mob.GiantDamageToStructuresMultiplier}) {
    *factor = 1.0f;
  }
  mob.BaseHealth = mob.BaseDamageToUnits = mob.BaseDamageToStructures = mob.BasePushPower = 100;
  mob.BaseGiantHealthIncrease = mob.BaseGiantDamageIncreaseToUnits = 400;
  mob.BaseGiantPushPower = 300;
  mob.BaseGiantDamageToStructures = 200;
  return mob;
}

void MobsInstaller::InstallBindings(engine::di::Container& container) {
  using engine::di::Container;
  if (m_MobsConfigs) {
    // Tuning is written into the caller's own object in this case, so its numbers differ once the
    // manager exists.
    container.Bind<MobsConfigs>().FromInstance(*m_MobsConfigs);
  } else {
    container.Bind<MobsConfigs>().FromMethod(
        [](Container& c) { return std::make_unique<MobsConfigs>(LoadConfigs(c)); });
  }
  container.Bind<IMobsManager, MobsManager>().FromMethod([](Container& c) {
    return CreateMobsManager(c.Resolve<MobsConfigs>(), &c.Resolve<collection::IArmoryManager>(),
                             c.Resolve<game::IProgressionManager>(),
                             &c.Resolve<collection::IMobQuorinTuneOverrides>());
  });
}

}  // namespace battle
