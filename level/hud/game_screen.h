#pragma once
// The screen shown while a level is played: the earned coins, the bonus-level countdown, the
// round gauges and the way home. In a bonus level only the countdown shows; in any other the
// coins and the collected bricks do.

#include <functional>

#include "foundation/ui/ui_screen.h"
#include "foundation/ui/ui_types.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
}

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class BonusLevelTimerDisplay;
class ChargeDisplay;
class EarnedCoinsDisplay;
class ShootFeverDisplay;
class SpecialLevelTitles;
class ILevelRewards;
class ITruePvpManager;
class RoundDisplay;

// Widgets that other features own and that sit on this screen, which only shows and hides
// them. Whoever composes the game binds the makers; each builds its widget under the screen
// when the screen is created and returns the widget's root (null: no such widget).
struct GameScreenWidgets {
  using Make = std::function<engine::GameObject*(engine::GameObject& screen)>;
  // The bricks picked up in the level, flown into their counter.
  Make CollectedResources;
  // What kind of PvP battle is being played.
  Make BattleType;
  // The match's rivals, as the level's mode shows them.
  Make Rivals;
  // The opponent's mob card, on the result screens of an attack (they show and hide it).
  Make OpponentCard;
};

// The level's rounds as the gauges show them: chunks won so far and the chunk count.
struct GameScreenRounds {
  int Round = 0;
  int Total = 0;
  // No gauges (a first-time player's level).
  bool Hidden = false;
};

struct GameScreenProperties : public foundation::IScreenProperties {
  GameScreenProperties(std::function<void()> onGoHome, bool isBonusLevel,
                       std::function<GameScreenRounds()> rounds = {})
      : OnHomeButtonPressed(std::move(onGoHome)), IsBonusLevel(isBonusLevel),
        Rounds(std::move(rounds)) {}
  std::function<void()> OnHomeButtonPressed;
  bool IsBonusLevel = false;
  std::function<GameScreenRounds()> Rounds;
};

class GameScreen : public foundation::UIScreen<GameScreenProperties> {
 public:
  static constexpr int kRoundGauges = 8;

  void Inject(engine::di::Container& container) override;
  void UpdateHudVisibility(bool visible);
  void OnHome();

  EarnedCoinsDisplay* GetEarnedCoinsDisplay() const { return m_EarnedCoinsDisplay; }
  BonusLevelTimerDisplay* GetBonusLevelTimer() const { return m_BonusLevelTimer; }
  RoundDisplay* GetRoundDisplay() const { return m_RoundDisplay; }
  SpecialLevelTitles* GetSpecialLevelTitles() const { return m_SpecialLevelTitles; }
  ChargeDisplay* GetChargeDisplay() const { return m_ChargeDisplay; }
  ShootFeverDisplay* GetShootFeverDisplay() const { return m_ShootFeverDisplay; }
  // The collected-bricks widget, for the end of the level to fly bricks into.
  engine::GameObject* GetCollectedResources() const { return m_CollectedResources; }
  bool CoinsShown() const;
  bool CountdownShown() const;
  bool CollectedResourcesShown() const;
  bool BattleTypeShown() const;
  // The battle type shows on a level-design chunk of a PvP attack that is neither a bonus nor a
  // boss level.
  void UpdateBattleTypeVisibility();

 protected:
  void OnCreated() override;
  void OnOpening() override;
  void OnClosing() override;
  void OnDestroyed() override;

 private:
  // The gauges show while the carrier moves to the next chunk.
  void OnSubPhase(int subPhase);

  game::IGameEventsDispatcher* m_Events = nullptr;
  ILevelRewards* m_Rewards = nullptr;
  const ITruePvpManager* m_TruePvpManager = nullptr;
  const GameScreenWidgets* m_Widgets = nullptr;
  int m_BonusLevelDuration = 30;
  engine::EventToken m_SubPhaseToken = 0;
  EarnedCoinsDisplay* m_EarnedCoinsDisplay = nullptr;
  BonusLevelTimerDisplay* m_BonusLevelTimer = nullptr;
  RoundDisplay* m_RoundDisplay = nullptr;
  ChargeDisplay* m_ChargeDisplay = nullptr;
  ShootFeverDisplay* m_ShootFeverDisplay = nullptr;
  SpecialLevelTitles* m_SpecialLevelTitles = nullptr;
  engine::ui::Button* m_HomeButton = nullptr;
  engine::GameObject* m_CollectedResources = nullptr;
  engine::GameObject* m_BattleTypeWidget = nullptr;
};

}  // namespace level
