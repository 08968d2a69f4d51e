/*
 * Turns the champions asset into checked configurations and computes a champion's statistics for a
 * card level. Loading reads each entry's fields, then its skills and, for a giant, its mob
 * configuration, and rejects the entry if the result is unusable. The level calculations start
 * from the base values at level 1 and multiply once per further level, so they rely on the
 * multipliers having passed that check.
 */
#include "battle/champions/champion_config.h"

#include <algorithm>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "battle/bridge/mobs_configs.h"
#include "engine/log/log.h"
#include "foundation/config/config_field.h"

namespace battle {

namespace {

constexpr const char* kAssetName = "ChampionsConfigs";
constexpr std::int32_t kChampionDamageToUnits = 9999;

template <class T>
void ReadField(const nlohmann::json& entry, const char* key, T& out, std::size_t index) {
  foundation::ReadConfigField(entry, key, out, kAssetName, index);
}

// The index is that of the champion entry, not of the skill, so all skills of one champion are
// read under the same number.
ChampionSkillVisualDefinition ReadSkill(const nlohmann::json& e, std::size_t i) {
  ChampionSkillVisualDefinition s;
  ReadField(e, "m_Type", s.m_Type, i);
  ReadField(e, "m_NameKey", s.m_NameKey, i);
  ReadField(e, "m_Icon", s.m_Icon, i);
  ReadField(e, "m_UnlockLevel", s.m_UnlockLevel, i);
  ReadField(e, "m_HasProgression", s.m_HasProgression, i);
  ReadField(e, "m_BaseNumber", s.m_BaseNumber, i);
  ReadField(e, "m_NumberStyle", s.m_NumberStyle, i);
  ReadField(e, "m_IncrementFactor", s.m_IncrementFactor, i);
  ReadField(e, "m_ProgressionType", s.m_ProgressionType, i);
  return s;
}

// Giants are exempt from the health check, as their mob configuration supplies a separate set of
// parameters.
bool Usable(const ChampionConfig& c) {
  for (float f : {c.BaseSpeedModifier, c.SpeedModifierMultiplier, c.BaseBoostDurationModifier,
                  c.BoostDurationModifierMultiplier, c.BaseBoostSpeedModifier,
                  c.BoostSpeedModifierMultiplier, c.HealthMultiplier, c.PushPowerMultiplier}) {
    // Written as a negated comparison so that NaN is rejected too; f <= 0 would let it through.
    if (!(f > 0.0f)) return false;
  }
  return c.m_IsGiant || c.BaseHealth > 0;
}

}  // namespace

// Level 1 gives the base number. Linear adds per level: base 10 and factor 2 give 14 at level 3.
// Exponential multiplies: base 100 and factor 1.1 give 121 at level 3, and it stops growing at
// kMaxStatLevel, while the linear form has no cap.
float ChampionSkillVisualDefinition::StatForLevel(int level) const {
  switch (m_ProgressionType) {
    case ChampionProgressionType::Linear:
      return m_BaseNumber + m_IncrementFactor * static_cast<float>(level - 1);
    case ChampionProgressionType::Exponential: {
      float value = m_BaseNumber;
      for (int i = 1; i < level && i < kMaxStatLevel; ++i) value *= m_IncrementFactor;
      return value;
    }
  }
  // Reached only when the value is neither enumerator, which an enum made from an integer can
  // hold.
  throw std::out_of_range("Unsupported champion progression type (Parameter 'm_ProgressionType')");
}

// Compounds each statistic level - 1 times: a health of 800 with a multiplier of 1.1 is 968 at
// level 3. Level 1 and anything below it give the base values.
ChampionParameters ChampionConfig::GetChampionParameters(int level) const {
  // The cap applies to the growth loop only. The unit, the giant's parameters and the ultimate's
  // unlock check still get the level as passed in.
  const int steps = level > kMaxStatLevel ? kMaxStatLevel : level;
  float speed = BaseSpeedModifier;
  float boostDuration = BaseBoostDurationModifier;
  float boostSpeed = BaseBoostSpeedModifier;
  float pushPower = static_cast<float>(BasePushPower);
  float health = static_cast<float>(BaseHealth);
  for (int i = 1; i < steps; ++i) {
    speed *= SpeedModifierMultiplier;
    boostDuration *= BoostDurationModifierMultiplier;
    boostSpeed *= BoostSpeedModifierMultiplier;
    pushPower *= PushPowerMultiplier;
    health *= HealthMultiplier;
  }
  bool hasUltimate = false;
  for (const ChampionSkillVisualDefinition& skill : m_Skills) {
    // Only the first ultimate in the list decides; later ones are not looked at. The unlock level
    // itself counts, so an unlock level of 5 is met at level 5.
    if (skill.Type() != ChampionSkillType::Ultimate) continue;
    hasUltimate = level >= skill.UnlockLevel();
    break;
  }
  MobParameters giant;
  if (m_IsGiant) giant = m_MobConfig.GetMobParameters(level);
  // Rounding comes once, after the loop, so fractions carry from level to level. A push power of 5
  // with a multiplier of 1.1 is 6.05 at level 3 and rounds to 6; rounding at each level would give
  // 7.
  const UnitParameters unit(level, RoundToInt(health), kChampionDamageToUnits, 0,
                            RoundToInt(pushPower), 0, 0, speed, boostDuration, boostSpeed, 0, 0);
  return ChampionParameters(unit, m_TemplateLink, m_UltimateTemplate, m_IsGiant, std::move(giant),
                            hasUltimate);
}

std::optional<ChampionsConfigs> ChampionsConfigs::FromJson(const nlohmann::json& data) {
  auto configs = foundation::ReadConfigList<ChampionConfig>(
      data, kAssetName, [](const nlohmann::json& e, std::size_t i, ChampionConfig& c) {
        ReadField(e, "Id", c.Id, i);
        ReadField(e, "m_IsGiant", c.m_IsGiant, i);
        ReadField(e, "m_TemplateLink", c.m_TemplateLink, i);
        ReadField(e, "m_UltimateTemplate", c.m_UltimateTemplate, i);
        ReadField(e, "BaseSpeedModifier", c.BaseSpeedModifier, i);
        ReadField(e, "SpeedModifierMultiplier", c.SpeedModifierMultiplier, i);
        ReadField(e, "BaseBoostDurationModifier", c.BaseBoostDurationModifier, i);
        ReadField(e, "BoostDurationModifierMultiplier", c.BoostDurationModifierMultiplier, i);
        ReadField(e, "BaseBoostSpeedModifier", c.BaseBoostSpeedModifier, i);
        ReadField(e, "BoostSpeedModifierMultiplier", c.BoostSpeedModifierMultiplier, i);
        ReadField(e, "BaseHealth", c.BaseHealth, i);
        ReadField(e, "HealthMultiplier", c.HealthMultiplier, i);
        ReadField(e, "BasePushPower", c.BasePushPower, i);
        ReadField(e, "PushPowerMultiplier", c.PushPowerMultiplier, i);
        if (auto skills = e.find("m_Skills"); skills != e.end() && skills->is_array()) {
          for (const nlohmann::json& s : *skills) {
            // An element that is not an object is skipped without rejecting the champion.
            if (s.is_object()) c.m_Skills.push_back(ReadSkill(s, i));
          }
        }
        if (c.m_IsGiant) {
          auto mob = e.find("m_MobConfig");
          std::optional<MobsConfigs> mobs;
          if (mob != e.end() && mob->is_object()) {
            // The single mob is wrapped as a list of one so that MobsConfigs can parse and check
            // it. Its id and the default are both set to 0, overwriting any id in the asset, so
            // the default always names the one entry.
            nlohmann::json wrapped{{"Configs", nlohmann::json::array({*mob})}};
            wrapped["Configs"][0]["Id"] = 0;
            wrapped["m_DefaultMob"] = 0;
            mobs = MobsConfigs::FromJson(wrapped);
          }
          if (!mobs) {
            engine::log::Error("{}: giant entry {} has no usable m_MobConfig; left out",
                               kAssetName, i);
            return false;
          }
          c.m_MobConfig = mobs->Configs().front();
        }
        // Runs after all fields are read, so it also catches defaults: a BaseHealth still at 0
        // fails unless the champion is a giant.
        if (!Usable(c)) {
          engine::log::Error("{}: entry {} (id {}) has a health of 0 or less or a multiplier "
                             "that is not above 0; left out", kAssetName, i, c.Id);
          return false;
        }
        return true;
      });
  if (!configs) return std::nullopt;
  ChampionsConfigs result(std::move(*configs));
  ReadField(data, "m_DefaultChampion", result.m_DefaultChampion, 0);
  // The fallback calls front(), which needs a non-empty list; an asset with no usable entry has to
  // have left through the nullopt return above.
  if (std::none_of(result.Configs().begin(), result.Configs().end(),
                   [&](const ChampionConfig& c) { return c.Id == result.m_DefaultChampion; })) {
    engine::log::Error("{}: the default champion {} is not in the list; {} is used", kAssetName,
                       result.m_DefaultChampion, result.Configs().front().Id);
    result.m_DefaultChampion = result.Configs().front().Id;
  }
  return result;
}

}  // namespace battle
