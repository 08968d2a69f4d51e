#pragma once
// The screen shown while a level is played: the earned coins, the bonus-level countdown, the
// round gauges and the way home. In a bonus level only the countdown shows; in any other the
// coins do.

#include <functional>

#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_types.h"

namespace engine::ui {
class Button;
}

namespace level {

class BonusLevelTimerDisplay;
class EarnedCoinsDisplay;
class RoundDisplay;

struct GameScreenProperties : public foundation::IScreenProperties {
  GameScreenProperties(std::function<void()> onGoHome, bool isBonusLevel)
      : OnHomeButtonPressed(std::move(onGoHome)), IsBonusLevel(isBonusLevel) {}
  std::function<void()> OnHomeButtonPressed;
  bool IsBonusLevel = false;
};

class GameScreen : public foundation::UIScreen<GameScreenProperties> {
 public:
  static constexpr int kRoundGauges = 8;

  void UpdateHudVisibility(bool visible);
  void OnHome();

  EarnedCoinsDisplay* GetEarnedCoinsDisplay() const { return m_EarnedCoinsDisplay; }
  BonusLevelTimerDisplay* GetBonusLevelTimer() const { return m_BonusLevelTimer; }
  RoundDisplay* GetRoundDisplay() const { return m_RoundDisplay; }
  bool CoinsShown() const;
  bool CountdownShown() const;

 protected:
  void OnCreated() override;
  void OnOpening() override;

 private:
  EarnedCoinsDisplay* m_EarnedCoinsDisplay = nullptr;
  BonusLevelTimerDisplay* m_BonusLevelTimer = nullptr;
  RoundDisplay* m_RoundDisplay = nullptr;
  engine::ui::Button* m_HomeButton = nullptr;
};

}  // namespace level
