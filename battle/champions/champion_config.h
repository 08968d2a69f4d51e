#pragma once
// A champion's configuration asset, its skills as the card screens show them, and the
// container that champion cards find their configuration in by id.
//
//   {"m_DefaultChampion": 0, "Configs": [{"Id": 0, "m_TemplateLink": "AlienChampion",
//     "m_UltimateTemplate": "AlienUltimate", "BaseHealth": 800, "HealthMultiplier": 1.1,
//     "m_Skills": [{"m_Type": 2, "m_UnlockLevel": 1, ...}], ...}]}

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "battle/bridge/mob_config.h"
#include "battle/champions/i_champions_manager.h"
#include "foundation/config/unique_configs_container.h"
#include "game/economy/card_type.h"

namespace battle {

enum class ChampionSkillType : int { Primary = 0, Passive = 1, Ultimate = 2 };
enum class ChampionVisualNumberStyle : int { Int = 0, Decimal = 1, Percentage = 2 };
enum class ChampionProgressionType : int { Linear = 0, Exponential = 1 };

class ChampionSkillVisualDefinition {
 public:
  ChampionSkillType m_Type = ChampionSkillType::Primary;
  std::string m_NameKey;
  std::string m_Icon;
  int m_UnlockLevel = 1;
  bool m_HasProgression = false;
  float m_BaseNumber = 0.0f;
  ChampionVisualNumberStyle m_NumberStyle = ChampionVisualNumberStyle::Int;
  float m_IncrementFactor = 0.0f;
  ChampionProgressionType m_ProgressionType = ChampionProgressionType::Linear;

  ChampionSkillType Type() const { return m_Type; }
  const std::string& NameKey() const { return m_NameKey; }
  const std::string& Icon() const { return m_Icon; }
  int UnlockLevel() const { return m_UnlockLevel; }
  bool HasProgression() const { return m_HasProgression; }
  ChampionVisualNumberStyle NumberStyle() const { return m_NumberStyle; }

  // The skill's number at a card level; std::out_of_range for an unknown progression type.
  float StatForLevel(int level) const;
};

class ChampionConfig {
 public:
  static constexpr const char* kClassName = "ChampionConfig";

  int Id = -1;
  bool m_IsGiant = false;
  MobConfig m_MobConfig;
  std::string m_TemplateLink;
  std::string m_UltimateTemplate;
  std::vector<ChampionSkillVisualDefinition> m_Skills;
  float BaseSpeedModifier = 1.0f;
  float SpeedModifierMultiplier = 1.0f;
  float BaseBoostDurationModifier = 1.0f;
  float BoostDurationModifierMultiplier = 1.0f;
  float BaseBoostSpeedModifier = 1.0f;
  float BoostSpeedModifierMultiplier = 1.0f;
  std::int32_t BaseHealth = 0;
  float HealthMultiplier = 1.0f;
  std::int32_t BasePushPower = 0;
  float PushPowerMultiplier = 1.0f;

  game::CardType RelatedCardType() const { return game::CardType::Champion; }
  const std::vector<ChampionSkillVisualDefinition>& Skills() const { return m_Skills; }

  // The champion's statistics at a card level: it kills any unit it fights (damage 9999) and
  // hurts structures only with its attack.
  ChampionParameters GetChampionParameters(int level) const;
};

class ChampionsConfigs : public foundation::UniqueConfigsContainer<ChampionConfig> {
 public:
  using UniqueConfigsContainer::UniqueConfigsContainer;
  static constexpr const char* kAsset = "ChampionsConfigs";

  // An entry without a usable id, with a health of 0 or less, with a multiplier that is not
  // above 0, or a giant whose mob configuration is unusable is logged and left out; nullopt
  // when no entry is usable. A default that is not in the list is logged and the first entry
  // takes its place.
  static std::optional<ChampionsConfigs> FromJson(const nlohmann::json& data);

  int m_DefaultChampion = -1;
  const ChampionConfig* DefaultChampion() const { return GetConfig(m_DefaultChampion); }
};

}  // namespace battle
