#pragma once
// Flow difficulty: the enemy bases grow stronger while the player keeps winning. A counter of
// consecutive clean wins (W) lives in the device's preferences; every m_WinsPerStep (S) wins
// the difficulty climbs one step, the last win of each step is a harder spike, and a defeat
// takes the counter back by m_StepsLostAfterDefeat steps.
//
//   level::FlowDifficulty flow(prefs, remoteConfig);
//   float m = flow.GetMultiplier();               // 1 + m_NormalMultiplier x step, or hard
//   flow.OnLevelEnded(level, /*isSuccess=*/true, /*isBonusLevel=*/false);
//
// The tuning is read from the remote item at each use. Values the formulas cannot use are
// refused with a warning (once per value) and the coded default is used in their place: a
// m_NormalMultiplier of 0 or less (it divides the removal), multipliers that are not finite.
// A negative m_WinsPerStep counts as 0, which switches the steps off. Counter arithmetic
// saturates instead of overflowing, and a stored counter below 0 reads as 0.

#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "level/i_flow_difficulty.h"

namespace engine::prefs {
class IPlayerPrefs;
}
namespace foundation {
class IRemoteConfigReader;
}

namespace level {

// The remote tuning, with its coded defaults.
struct FlowDifficultyConfig {
  static constexpr const char* kItemName = "FlowDifficultyConfig";
  int m_MinimumLevel = 15;  // the counter moves once the next level (from 1) is at least this
  int m_WinsPerStep = 3;
  int m_StepsLostAfterDefeat = 2;
  float m_NormalMultiplier = 0.1f;
  float m_HardMultiplier = 0.2f;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(FlowDifficultyConfig, m_MinimumLevel, m_WinsPerStep,
                                              m_StepsLostAfterDefeat, m_NormalMultiplier,
                                              m_HardMultiplier)
};

class FlowDifficulty final : public IFlowDifficulty {
 public:
  static constexpr const char* kConsecutiveWinsKey = "FlowDifficultyConsecutiveWins";

  FlowDifficulty(engine::prefs::IPlayerPrefs& prefs, const foundation::IRemoteConfigReader& remote)
      : m_Prefs(prefs), m_Remote(remote) {}

  int ConsecutiveWins() const override;
  void SetConsecutiveWins(int value) override;
  void OnLevelEnded(int levelIndex, bool isSuccess, bool isBonusLevel) override;
  float GetMultiplier() const override;
  void RemoveFlowDifficultyAmount(float difficulty) override;
  int CHEAT_ConsecutiveWins() const override { return ConsecutiveWins(); }
  void SetCHEAT_ConsecutiveWins(int value) override { SetConsecutiveWins(value); }

  // ⌊(W + 1) / S⌋ in floating point; 0 when S <= 0 (and at most INT_MAX).
  static int CalculateFlowStep(int consecutiveWins, int winsPerStep);

  // The current item with refused values replaced by their defaults.
  FlowDifficultyConfig Config() const;

 private:
  void Refuse(const char* field, const std::string& value, const std::string& used) const;

  engine::prefs::IPlayerPrefs& m_Prefs;
  const foundation::IRemoteConfigReader& m_Remote;
  // "field=value" of refused values already reported; reading the tuning is logically const.
  mutable std::set<std::string> m_Reported;
};

}  // namespace level
