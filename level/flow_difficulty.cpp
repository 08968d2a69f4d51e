/*
 * Keeps a saved count of consecutive wins and derives a difficulty multiplier from it. Level ends
 * and removed difficulty amounts change the count, and GetMultiplier only reads it. Every
 * calculation takes its inputs through Config and ConsecutiveWins, which replace unusable values,
 * so the arithmetic can rely on a positive normal multiplier and on counts that are not negative.
 */
#include "level/flow_difficulty.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/config/i_remote_config_reader.h"

namespace level {

namespace {

constexpr std::int64_t kIntMax = std::numeric_limits<int>::max();

int Saturate(std::int64_t v) {
  return static_cast<int>(std::clamp<std::int64_t>(v, std::numeric_limits<int>::min(), kIntMax));
}

// A float already rounded to a whole number, as an int that cannot overflow.
int SaturateWhole(float v) {
  // The limit is 2 to the power 31, because a float cannot hold the largest int exactly. Casting a
  // float at or above it to int would be undefined.
  if (v >= 2147483648.0f) return std::numeric_limits<int>::max();
  if (v <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(v);
}

}  // namespace

void FlowDifficulty::Refuse(const char* field, const std::string& value,
                            const std::string& used) const {
  // The set remembers each field and value pair, so a bad setting read on every call is logged
  // once, and a different bad value is logged again.
  if (!m_Reported.insert(std::string(field) + "=" + value).second) return;
  engine::log::Warning("Flow difficulty: {} {} cannot be used, {} is used instead", field, value,
                       used);
}

FlowDifficultyConfig FlowDifficulty::Config() const {
  FlowDifficultyConfig config = m_Remote.GetItemOrDefault<FlowDifficultyConfig>();
  const FlowDifficultyConfig defaults;
  // The removal divides by the normal multiplier: only a positive one is usable.
  if (!(config.m_NormalMultiplier > 0.0f) || !std::isfinite(config.m_NormalMultiplier)) {
    Refuse("m_NormalMultiplier", std::to_string(config.m_NormalMultiplier),
           std::to_string(defaults.m_NormalMultiplier));
    config.m_NormalMultiplier = defaults.m_NormalMultiplier;
  }
  // Zero and negative values pass here, since nothing divides by the hard multiplier.
  if (!std::isfinite(config.m_HardMultiplier)) {
    Refuse("m_HardMultiplier", std::to_string(config.m_HardMultiplier),
           std::to_string(defaults.m_HardMultiplier));
    config.m_HardMultiplier = defaults.m_HardMultiplier;
  }
  // No steps at all, as S = 0 means; a negative S would make the removal add wins.
  if (config.m_WinsPerStep < 0) {
    Refuse("m_WinsPerStep", std::to_string(config.m_WinsPerStep), "0");
    config.m_WinsPerStep = 0;
  }
  return config;
}

int FlowDifficulty::ConsecutiveWins() const {
  const int stored = m_Prefs.GetInt(kConsecutiveWinsKey, 0);
  if (stored < 0) {
    Refuse(kConsecutiveWinsKey, std::to_string(stored), "0");
    return 0;
  }
  return stored;
}

void FlowDifficulty::SetConsecutiveWins(int value) {
  m_Prefs.SetInt(kConsecutiveWinsKey, std::max(0, value));
}

int FlowDifficulty::CalculateFlowStep(int consecutiveWins, int winsPerStep) {
  if (winsPerStep <= 0) return 0;
  // The added 1 counts the level about to be played: with 3 wins per step, 4 wins give floor(5/3)
  // = 1 and 5 wins give 2.
  const float step = std::floor((static_cast<float>(consecutiveWins) + 1.0f) /
                                static_cast<float>(winsPerStep));
  return SaturateWhole(step);
}

float FlowDifficulty::GetMultiplier() const {
  const FlowDifficultyConfig config = Config();
  const int wins = ConsecutiveWins();
  const std::int64_t next = static_cast<std::int64_t>(wins) + 1;
  const int perStep = config.m_WinsPerStep;
  // The hard multiplier applies just on the level that reaches a new step. With 3 wins per step, 5
  // wins make the next level the 6th, giving 1 + hard x 2; 6 wins give 1 + normal x 2. The zero
  // test must come first to keep the remainder defined.
  const float m = perStep != 0 && next % perStep == 0 ? config.m_HardMultiplier
                                                      : config.m_NormalMultiplier;
  const int step = perStep < 1 ? 0 : CalculateFlowStep(wins, perStep);
  return 1.0f + m * static_cast<float>(step);
}

void FlowDifficulty::OnLevelEnded(int levelIndex, bool isSuccess, bool isBonusLevel) {
  if (isBonusLevel) return;
  const FlowDifficultyConfig config = Config();
  const int wins = ConsecutiveWins();
  if (static_cast<std::int64_t>(levelIndex) + 1 >= config.m_MinimumLevel) {
    if (isSuccess) {
      SetConsecutiveWins(Saturate(static_cast<std::int64_t>(wins) + 1));
      return;
    }
    if (config.m_StepsLostAfterDefeat > 0) {
      const std::int64_t perStep = config.m_WinsPerStep;
      // A defeat falls back to a whole number of steps. With 7 wins, 3 per step and 1 step lost,
      // floor(8/3) - 1 = 1 step remains, so 3 wins are stored; a negative result becomes 0.
      const std::int64_t steps =
          static_cast<std::int64_t>(CalculateFlowStep(wins, config.m_WinsPerStep)) -
          config.m_StepsLostAfterDefeat;
      SetConsecutiveWins(Saturate(std::max<std::int64_t>(0, perStep * steps)));
      return;
    }
  }
  // Reached by any result below the minimum level, and by a defeat when no step loss is
  // configured: the whole streak goes.
  SetConsecutiveWins(0);
}

void FlowDifficulty::RemoveFlowDifficultyAmount(float difficulty) {
  if (!std::isfinite(difficulty)) {
    engine::log::Warning("Flow difficulty: an amount of {} cannot be removed, the counter stays",
                         difficulty);
    return;
  }
  const FlowDifficultyConfig config = Config();
  // With no steps a win is worth no difficulty: nothing to take off (and inf x 0 is no number).
  if (config.m_WinsPerStep == 0) return;
  // Converts difficulty back to wins at the normal rate, where one step is worth the normal
  // multiplier. With 10 wins, a multiplier of 0.5 and 4 wins per step, removing 1.0 takes 1 / 0.5
  // x 4 = 8 wins and leaves 2. A negative amount adds wins.
  const float wins = static_cast<float>(ConsecutiveWins()) -
                     difficulty / config.m_NormalMultiplier *
                         static_cast<float>(config.m_WinsPerStep);
  // Halves go to the even neighbour (the default rounding mode).
  const float rounded = std::nearbyint(wins);
  SetConsecutiveWins(rounded > 0.0f ? SaturateWhole(rounded) : 0);
}

}  // namespace level
