#pragma once
// The reward rows of the level's result screens, as the screens drive them. The component
// (home/rewards_list.h) sits in the screen's tree; find it with GetComponent<IRewardsList>().

#include "engine/routine/routine.h"

namespace home {

struct RewardListParameters {
  int BonusRewardMultiplier = 1;
  int ResourcesAmount = 0;
  int CoinsAmount = 0;
  int ShieldsAmount = 0;
  int BoosterPacksAmount = 0;
};

class IRewardsList {
 public:
  virtual ~IRewardsList() = default;
  virtual void ResetRewards() = 0;
  virtual void SetupResourcesVisibility(bool visible) = 0;
  virtual void SetupShieldsVisibility(bool visible) = 0;
  virtual void SetupBoosterPacksVisibility(bool visible) = 0;
  // Routines for the screen's StartCoroutine: the rows count up one after another, each shown
  // row followed by the list's delay; then resources (when shown) and coins are multiplied.
  virtual engine::Routine ShowWithAnimation(RewardListParameters parameters) = 0;
  virtual engine::Routine ApplyMultiplierWithAnimation(float multiplier) = 0;
};

}  // namespace home
