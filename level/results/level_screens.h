#pragma once
// The level states' screens as the game scene has them: opened and closed through the UI frame.
// A screen the frame cannot open (not registered, no frame) is logged and its callback runs at
// once, so the level still ends and the player still gets home.

#include <functional>

#include "engine/scene/object.h"
#include "level/hud/game_screen.h"
#include "level/states/i_level_screens.h"

namespace engine {
class SceneManager;
}
namespace foundation {
class UIFrame;
}

namespace level {

class EndLevelSequenceScreen;

class LevelScreens final : public ILevelScreens {
 public:
  // `isBonusLevel` answers for the level being played (the HUD shows the countdown then),
  // `rounds` for its round gauges.
  LevelScreens(foundation::UIFrame* frame, std::function<bool()> isBonusLevel,
               std::function<GameScreenRounds()> rounds = {});

  void OpenGameScreen(std::function<void()> onHomeButtonPressed) override;
  void CloseGameScreen() override;
  // Without a selector the power-up calls do nothing.
  void SetPowerUpsSelector(IPowerUpsSelector* selector) { m_PowerUpsSelector = selector; }
  void OpenPowerUpsSelector() override {
    if (m_PowerUpsSelector) m_PowerUpsSelector->Open();
  }
  bool ActivatePowerUpsButtons() override {
    return m_PowerUpsSelector && m_PowerUpsSelector->ActivateButtons();
  }
  void ClosePowerUpsSelector() override {
    if (m_PowerUpsSelector) m_PowerUpsSelector->Close();
  }
  void OpenFailureScreen(std::function<void()> onContinueButtonPressed) override;
  void OpenEndLevelSequenceScreen(bool baseProtected, std::function<void()> onSequenceEnds) override;
  void HideEndLevelSequenceScreen(std::function<void()> onHidden) override;
  void OpenSuccessScreen(LevelResultScreenProperties properties) override;
  void OpenLoseScreen(LevelResultScreenProperties properties) override;

 private:
  foundation::UIFrame* Frame() const;

  // A scene object: it may go before the states that use this.
  engine::Handle<foundation::UIFrame> m_Frame;
  std::function<bool()> m_IsBonusLevel;
  std::function<GameScreenRounds()> m_Rounds;
  engine::Handle<EndLevelSequenceScreen> m_EndSequence;
  IPowerUpsSelector* m_PowerUpsSelector = nullptr;
};

}  // namespace level
