#pragma once
// The enemy brain as lane effectors drive it: a shot outside the brain's own timing, and
// stopping every shot under way.

#include <utility>

namespace battle {

// One wave of an enemy's shots (designer data).
struct UnitWaveData {
  std::pair<float, float> m_MinMaxWaveSizeMultiplier{1.0f, 1.0f};
  // Seconds between two salvos of one shot.
  float m_ShotSpeed = 0.1f;
  // Seconds waited after a shot, drawn in this range.
  std::pair<float, float> m_MinMaxWaitTime{1.0f, 1.0f};
  // Giants per shot, upper bound exclusive.
  std::pair<int, int> m_MinMaxGiants{0, 0};
  int m_ShotsNumber = 1;
};

class IOpponentBrain {
 public:
  virtual ~IOpponentBrain() = default;
  // Fires even while the brain is inactive; stops only the shot in its own slot.
  virtual void ForceShoot(const UnitWaveData& wave) = 0;
  virtual void Clear() = 0;
};

}  // namespace battle
