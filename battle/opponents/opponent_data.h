#pragma once
// The enemy's tuning, read by its brain: how a shot's size follows the player's level, the
// crowds' ratio and fatigue over time, and the waves a shot is drawn from. Loaded from
// designer JSON; values that would divide by zero are refused as the asset loads (logged, the
// default kept), and the brain guards them again where it divides.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/opponents/i_opponent.h"
#include "battle/opponents/i_opponent_brain.h"
#include "engine/anim/animation_curve.h"

namespace battle {

enum class EOpponentDataType { EASY = 0, MEDIUM = 1, SIMPLER_ANDROID = 2 };

// A force between two values, picked by where an input stands in a requirement range.
struct MinMaxValueBasedOnRequirement {
  std::pair<float, float> m_MinMaxForce{1.0f, 1.0f};
  std::pair<float, float> m_MinMaxRequirement{0.0f, 1.0f};
  // Over 0..1; without keys the force stays at its minimum.
  engine::anim::AnimationCurve m_Curve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);

  // An empty requirement range (max equal to min) reads as the top of the range once the
  // input reaches it, the bottom below it.
  float GetForce(float x) const;
};

struct OpponentSpawnsWeights {
  int m_LowSpawnWeight = 1;
  int m_MediumSpawnWeight = 1;
  int m_HighSpawnWeight = 1;
  int GetWeight(ESpawnPriority priority) const;
};

struct UnitWaveDataCollection {
  // -1 is no bound.
  std::pair<int, int> m_MinMaxLevel{-1, -1};
  std::vector<UnitWaveData> m_Waves;
  bool IsInLevelRange(int level) const;
};

struct OpponentData {
  float m_HumanErrorOffset = 1.1f;
  float m_AverageMultiplier = 6.0f;
  MinMaxValueBasedOnRequirement m_MinMaxSpawnModifierPerLevel;
  float m_TimeBeforeDynamicMechanic = 0.0f;
  MinMaxValueBasedOnRequirement m_OverwhelmMechanic;
  MinMaxValueBasedOnRequirement m_UnderwhelmMechanic;
  std::vector<UnitWaveDataCollection> m_WavesCollection;
  OpponentSpawnsWeights m_SpawnsWeights;
  float m_StartFatigueTime = 0.0f;
  float m_EndFatigueTime = 1.0f;
  std::pair<float, float> m_MinMaxFatigueEffect{1.0f, 1.0f};
  engine::anim::AnimationCurve m_FatigueEffectOverTime =
      engine::anim::AnimationCurve::Linear(0, 0, 1, 1);

  // Reads the fields present; each unusable one is logged under `name` and keeps its default.
  // A wave collection without waves is dropped (a shot needs a wave).
  static OpponentData FromJson(const nlohmann::json& j, const std::string& name);
};

struct OpponentDataCollection {
  struct Entry {
    EOpponentDataType m_Type = EOpponentDataType::EASY;
    std::optional<OpponentData> m_Data;
  };
  std::vector<Entry> m_Entries;

  // The first entry of that type with data; null when none.
  const OpponentData* GetOpponentData(EOpponentDataType type) const;
  // An array of {"m_Type", "m_Data"}; entries that cannot be read are logged and skipped.
  static OpponentDataCollection FromJson(const nlohmann::json& j, const std::string& name);
};

}  // namespace battle
