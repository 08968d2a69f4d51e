#pragma once
// The champion templates asset: per template name, the values a champion body is made with
// (behaviour, timelines, detector, attack, passives) and those of the ultimates.
//
//   {"Champions": {"AlienChampion": {"m_AttackCooldown": 1.5,
//       "m_Detector": {"m_DetectionOffset": [0, 3], "m_DetectionSize": [5, 6]},
//       "m_Timelines": {"Attack": {"m_Length": 0.6, "m_Markers": [{"m_Time": 0.3,
//                                  "m_Name": "ExecuteAttack"}]}, ...},
//       "m_Attack": {"type": "ChampionAttackAlien", "m_BaseProjectileDamageToUnits": 150},
//       "m_Passives": [{"type": "ChampionPassiveStrengthArea", "m_UnlockLevel": 5}]}},
//    "Ultimates": {"AlienUltimate": {"type": "AlienUltimate", "m_UltimateDuration": 3}}}

#include <map>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

namespace engine {
class Transform;
}

namespace battle {

class ChampionBridge;

class ChampionTemplates {
 public:
  static constexpr const char* kAsset = "ChampionTemplates";

  // nullopt (logged) when the asset is not an object with a "Champions" object.
  static std::optional<ChampionTemplates> FromJson(const nlohmann::json& data);

  // A new champion body of that template under parent; null (logged) for an unknown name or
  // a template whose timelines are malformed.
  ChampionBridge* InstantiateChampion(const std::string& link, engine::Transform& parent) const;
  // The values of an ultimate template, or null.
  const nlohmann::json* Ultimate(const std::string& name) const;
  bool HasChampion(const std::string& link) const { return m_Champions.count(link) > 0; }

  std::map<std::string, nlohmann::json> m_Champions;
  std::map<std::string, nlohmann::json> m_Ultimates;
};

}  // namespace battle
