/*
 * Builds the mob list from its JSON asset and later lays tuned numbers over it. Each entry is read
 * completely, then judged, and only accepted entries reach the container. The default mob's id is
 * settled last, because it can only be checked against the entries that survived. Tuning then
 * edits the stored configurations in place, matched by id.
 */
#include "battle/bridge/mobs_configs.h"

#include <algorithm>

#include "engine/log/log.h"
#include "foundation/config/config_field.h"

namespace battle {

namespace {

constexpr const char* kAssetName = "MobsConfigs";

template <class T>
void ReadField(const nlohmann::json& entry, const char* key, T& out, std::size_t index) {
  // Adds the asset name to each read, so callers here pass just the key, the target and the
  // entry's index.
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
    // Written as a negated comparison so that NaN is refused too; testing f <= 0 would let it
    // through.
    if (!(f > 0.0f)) return false;
  }
  return true;
}

void ReadNumbers(const nlohmann::json& e, MobConfig& c, std::size_t i) {
// The name serves as both the JSON key and the member, so the two cannot drift apart. Renaming a
// member therefore also changes the key the asset must use.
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
  auto configs = foundation::ReadConfigList<MobConfig>(
      data, kAssetName, [](const nlohmann::json& entry, std::size_t i, MobConfig& c) {
        ReadField(entry, "Id", c.Id, i);
        ReadField(entry, "ClassName", c.ClassName, i);
        ReadField(entry, "ClassType", c.ClassType, i);
        // The numbers must be in place before the check below, which reads them from the
        // configuration and not from the JSON.
        ReadNumbers(entry, c, i);
        // Returning true keeps the entry. Of the integer statistics only the health is tested; a
        // damage or push power of 0 is accepted.
        if (c.BaseHealth > 0 && FactorsPositive(c)) return true;
        engine::log::Error("{}: mob {} needs a health above 0 and every modifier and multiplier "
                           "above 0; left out", kAssetName, c.Id);
        return false;
      });
  if (!configs) return std::nullopt;
  MobsConfigs result(std::move(*configs));
  // This key sits at the top level of the asset, not in an entry, so the index passed is just 0.
  ReadField(data, "m_DefaultMob", result.m_DefaultMob, 0);
  // The default may be missing because the asset names an unknown id or because its entry was left
  // out above. With mobs 3 and 5 kept and a default of 7, mob 3 becomes the default. Taking the
  // front is possible because a list without usable entries has already returned nullopt.
  if (std::none_of(result.Configs().begin(), result.Configs().end(),
                   [&](const MobConfig& c) { return c.Id == result.m_DefaultMob; })) {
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
    // The whole block is replaced, not scaled, so applying the same overrides twice gives the same
    // numbers as applying them once. A configuration without an entry keeps its current values.
    if (it != overrides.end()) config.OverrideQT(it->second);
  }
}

}  // namespace battle
