#pragma once
// The screens the level states open and close. Each callback is the screen's button or its
// sequence end; a presentation without real screens may call them itself.

#include <functional>

#include "level/game_mode.h"
#include "level/i_true_pvp_manager.h"

namespace level {

struct LevelResultScreenProperties {
  int CoinsReward = 0;
  GameMode LevelGameMode = GameMode::Normal;
  TruePvpAttackType PvpAttackType = TruePvpAttackType::None;
  float BonusRewardMultiplier = 1.0f;
  std::function<void()> OnHomeButtonPressed;
  // The screen is shown: the level may be deleted.
  std::function<void()> OnPresented;
};

class ILevelScreens {
 public:
  virtual ~ILevelScreens() = default;
  virtual void OpenGameScreen(std::function<void()> onHomeButtonPressed) = 0;
  virtual void CloseGameScreen() = 0;
  virtual void OpenPowerUpsSelector() = 0;
  // The selector's buttons come alive once the cannon arrived; false when it is not open.
  virtual bool ActivatePowerUpsButtons() = 0;
  virtual void ClosePowerUpsSelector() = 0;
  virtual void OpenFailureScreen(std::function<void()> onContinueButtonPressed) = 0;
  virtual void OpenEndLevelSequenceScreen(bool baseProtected, std::function<void()> onSequenceEnds) = 0;
  virtual void HideEndLevelSequenceScreen(std::function<void()> onHidden) = 0;
  virtual void OpenSuccessScreen(LevelResultScreenProperties properties) = 0;
  virtual void OpenLoseScreen(LevelResultScreenProperties properties) = 0;
};

}  // namespace level
