#include "battle/bridge/mobs_configs.h"

#include <set>

#include "engine/log/log.h"
#include "foundation/config/config_field.h"

namespace battle {

namespace {

constexpr const char* kAssetName = "MobsConfigs";

template <class T>
void ReadField(const nlohmann::json& entry, const char* key, T& out, std::size_t index) {
  foundation::ReadConfigField(entry, key, out, kAssetName, index);
}

// Every float of the 26 is a factor: a modifier or its per-level multiplier.
bool FactorsPositive(const collection::MobQuorinTuneOverrideParameters& p) {
  for (float f : {p.BaseCannonFireRateModifier, p.CannonFireRateModifierMultiplier,
                  p.BaseEnemyFireRateModifier, p.EnemyFireRateModifierMultiplier,
                  p.BaseSpeedModifier, p.SpeedModifierMultiplier, p.BaseBoostDurationModifier,
                  p.BoostDurationModifierMultiplier, p.BaseBoostSpeedModifier,
                  p.BoostSpeedModifierMultiplier, p.HealthMultiplier, p.DamageToUnitsMultiplier,
                  p.DamageToStructuresMultiplier, p.PushPowerMultiplier,
                  p.GiantHealthIncreaseMultiplier, p.GiantDamageIncreaseToUnitsMultiplier,
                  p.GiantPushPowerMultiplier, p.GiantDamageToStructuresMultiplier}) {
    if (!(f > 0.0f)) return false;
  }
  return true;
}

void ReadNumbers(const nlohmann::json& e, MobConfig& c, std::size_t i) {
#define VELMORA_MOB_FIELD(name) ReadField(e, #name, c.name, i)
  VELMORA_MOB_FIELD(BaseCannonFireRateModifier);
  VELMORA_MOB_FIELD(CannonFireRateModifierMultiplier);
  VELMORA_MOB_FIELD(BaseEnemyFireRateModifier);
  VELMORA_MOB_FIELD(EnemyFireRateModifierMultiplier);
  VELMORA_MOB_FIELD(BaseSpeedModifier);
  VELMORA_MOB_FIELD(SpeedModifierMultiplier);
  VELMORA_MOB_FIELD(BaseBoostDurationModifier);
  VELMORA_MOB_FIELD(BoostDurationModifierMultiplier);
  VELMORA_MOB_FIELD(BaseBoostSpeedModifier);
  VELMORA_MOB_FIELD(BoostSpeedModifierMultiplier);
  VELMORA_MOB_FIELD(BaseHealth);
  VELMORA_MOB_FIELD(HealthMultiplier);
  VELMORA_MOB_FIELD(BaseDamageToUnits);
  VELMORA_MOB_FIELD(DamageToUnitsMultiplier);
  VELMORA_MOB_FIELD(BaseDamageToStructures);
  VELMORA_MOB_FIELD(DamageToStructuresMultiplier);
  VELMORA_MOB_FIELD(BasePushPower);
  VELMORA_MOB_FIELD(PushPowerMultiplier);
  VELMORA_MOB_FIELD(BaseGiantHealthIncrease);
  VELMORA_MOB_FIELD(GiantHealthIncreaseMultiplier);
  VELMORA_MOB_FIELD(BaseGiantDamageIncreaseToUnits);
  VELMORA_MOB_FIELD(GiantDamageIncreaseToUnitsMultiplier);
  VELMORA_MOB_FIELD(BaseGiantPushPower);
  VELMORA_MOB_FIELD(GiantPushPowerMultiplier);
  VELMORA_MOB_FIELD(BaseGiantDamageToStructures);
  VELMORA_MOB_FIELD(GiantDamageToStructuresMultiplier);
#undef VELMORA_MOB_FIELD
}

}  // namespace

std::optional<MobsConfigs> MobsConfigs::FromJson(const nlohmann::json& data) {
  if (!data.is_object()) {
    engine::log::Error("{}: the asset is not a JSON object", kAssetName);
    return std::nullopt;
  }
  auto list = data.find("Configs");
  if (list == data.end() || !list->is_array()) {
    engine::log::Error("{}: the asset has no \"Configs\" list", kAssetName);
    return std::nullopt;
  }
  std::vector<MobConfig> configs;
  std::set<int> ids;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    if (!entry.is_object()) {
      engine::log::Error("{}: entry {} is not an object; left out", kAssetName, i);
      continue;
    }
    MobConfig c;
    ReadField(entry, "Id", c.Id, i);
    ReadField(entry, "ClassName", c.ClassName, i);
    ReadField(entry, "ClassType", c.ClassType, i);
    ReadNumbers(entry, c, i);
    if (c.Id < 0 || !ids.insert(c.Id).second) {
      engine::log::Error("{}: entry {} has a missing or repeated id {}; left out", kAssetName, i,
                         c.Id);
      continue;
    }
    if (c.BaseHealth <= 0 || !FactorsPositive(c)) {
      engine::log::Error(
          "{}: mob {} needs a health above 0 and every modifier and multiplier above 0; left out",
          kAssetName, c.Id);
      continue;
    }
    configs.push_back(std::move(c));
  }
  if (configs.empty()) {
    engine::log::Error("{}: no usable mob configuration", kAssetName);
    return std::nullopt;
  }
  MobsConfigs result(std::move(configs));
  ReadField(data, "m_DefaultMob", result.m_DefaultMob, 0);
  if (!ids.count(result.m_DefaultMob)) {
    engine::log::Error("{}: the default mob {} is not in the list; mob {} is the default",
                       kAssetName, result.m_DefaultMob, result.Configs().front().Id);
    result.m_DefaultMob = result.Configs().front().Id;
  }
  return result;
}

void MobsConfigs::OverrideQT(
    const std::map<int, collection::MobQuorinTuneOverrideParameters>& overrides) {
  for (MobConfig& config : Configs()) {
    auto it = overrides.find(config.Id);
    if (it != overrides.end()) config.OverrideQT(it->second);
  }
}

}  // namespace battle
