#pragma once
// The screen that offers the four power-ups while the cannon travels to a chunk. A card shows
// the number owned, or offers the power-up for a rewarded video (a skip ticket may stand in)
// when none is owned. A pick uses the power-up at once and closes the screen; Dismiss (a press
// on the play area) closes it without one. The cards' buttons wait until ActivateButtons.

#include <functional>
#include <string>
#include <vector>

#include "collection/i_power_ups_manager.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "level/states/i_level_screens.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class ILocalization;
class UIFrame;
}
namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace collection {

class SkipetOverlay;

struct PowerUpCarDefinition {
  EPowerUpType m_Type = EPowerUpType::None;
  std::string m_Key;
  std::string m_Icon;
  EPowerUpType Type() const { return m_Type; }
  const std::string& Key() const { return m_Key; }
  const std::string& Icon() const { return m_Icon; }
};

class PowerUpCard : public engine::Component {
 public:
  using VideoAnswer = std::function<void()>;

  engine::Handle<engine::ui::Text> m_PowerUpName;
  engine::Handle<engine::ui::Text> m_Amount;
  engine::Handle<engine::GameObject> m_Counter;
  engine::Handle<engine::GameObject> m_RvButton;
  engine::Handle<engine::ui::Button> m_Button;

  void Inject(engine::di::Container& container) override;
  void Init(EPowerUpType type, const std::string& nameKey, const std::string& icon, int amount,
            std::function<void(PowerUpCard&)> onClickCallback);
  void Activate();
  // A ticket when the card's overlay takes the press, else a rewarded video.
  void ClickRvButton(VideoAnswer onSuccess, VideoAnswer onFailure);
  void OnClick();

  EPowerUpType Type() const { return m_Type; }
  bool IsInteractable() const;
  std::string AmountText() const;
  bool CounterShown() const;
  bool RvButtonShown() const;
  SkipetOverlay* Overlay() const { return m_Overlay.Get(); }

 private:
  foundation::ILocalization* m_Localization = nullptr;
  foundation::IAdvertising* m_Adverts = nullptr;
  engine::Handle<SkipetOverlay> m_Overlay;
  EPowerUpType m_Type = EPowerUpType::None;
  std::function<void(PowerUpCard&)> m_OnClickCallback;
  VideoAnswer m_OnVideoSuccess;
  bool m_Selected = false;
  bool m_Bound = false;
};

class PowerUpsSelectorScreen : public foundation::UIScreen<> {
 public:
  std::vector<PowerUpCarDefinition> m_PowerUpsDefinitions = {
      {EPowerUpType::DoubleShoot, "PowerUp_DoubleShoot", "powerup_doubleshoot"},
      {EPowerUpType::FireRate, "PowerUp_FireRate", "powerup_firerate"},
      {EPowerUpType::FasterFever, "PowerUp_FasterFever", "powerup_fever"},
      {EPowerUpType::Gate, "PowerUp_Gate", "powerup_gate"}};

  void Inject(engine::di::Container& container) override;
  void OnCreated() override;
  void OnOpened() override;
  void OnOpening() override;

  void ActivateButtons();
  void Dismiss();
  void UpdatePowerUpCardSelection(PowerUpCard& card);

  const std::vector<engine::Handle<PowerUpCard>>& Cards() const { return m_PowerUpCards; }
  PowerUpCard* Card(EPowerUpType type) const;

 private:
  void UsePowerUpAndClose();

  IPowerUpsManager* m_PowerUpsManager = nullptr;
  foundation::IAdvertising* m_Adverts = nullptr;
  engine::di::Container* m_Instantiator = nullptr;
  std::vector<engine::Handle<PowerUpCard>> m_PowerUpCards;
  engine::Handle<PowerUpCard> m_SelectedCard;
  bool m_CloseWhenOpened = false;
};

// The level's way to the selector: offered only while no power-up is in use.
class PowerUpsSelectorLink final : public level::IPowerUpsSelector {
 public:
  PowerUpsSelectorLink(foundation::UIFrame* frame, const IPowerUpsManager* powerUps);
  void Open() override;
  bool ActivateButtons() override;
  void Close() override;

 private:
  engine::Handle<foundation::UIFrame> m_Frame;
  const IPowerUpsManager* m_PowerUpsManager;
};

}  // namespace collection
