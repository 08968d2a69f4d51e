#pragma once
// The screens the level states open and close. Each callback is the screen's button or its
// sequence end; a presentation without real screens may call them itself.

#include <functional>

#include "game/progress/game_mode.h"
#include "level/i_true_pvp_manager.h"

namespace level {

// What the success and lose screens show and what their buttons do. The lose screen shows no
// shields or packs and offers no minigame.
struct LevelResultScreenProperties {
  int ResourcesReward = 0;
  int CoinsReward = 0;
  int ShieldsReward = 0;
  int BoosterPacksReward = 0;
  // False in multi-faction and bonus levels: no shield or pack rows.
  bool CanCollectRewardsFromLevel = true;
  // The PvP reward multiplier, 1 without an attack.
  int BonusRewardMultiplier = 1;
  game::GameMode LevelGameMode = game::GameMode::Normal;
  TruePvpAttackType PvpAttackType = TruePvpAttackType::None;
  // An attack is being played with server PvP on: the opponent's card shows.
  bool ShowOpponentCard = false;
  // The minigame's rewarded video was watched: the multiplier it won.
  std::function<void(float)> OnWatchedMiniGameRv;
  std::function<void()> OnHomeButtonPressed;
  // The screen is shown: the level may be deleted.
  std::function<void()> OnPresented;
};

// The power-up selector offered during a chunk transit, when the scene has one.
class IPowerUpsSelector {
 public:
  virtual ~IPowerUpsSelector() = default;
  virtual void Open() = 0;
  // False when it is not open.
  virtual bool ActivateButtons() = 0;
  virtual void Close() = 0;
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
