#pragma once
// The home screen's coin repair of a robbed base: shown while the base is damaged and server
// PvP is off, with the repair price; pressable exactly when the coins cover the price last shown.
// The payment is the manager's (it refuses, logged, a base that is not damaged or a price that
// is not covered); the home world then plays the repair presentation.
//
//   price 1500 with "$ {0:0,0}"  →  "$ 1,500"

#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui

namespace level {
class ITruePvpManager;
}

namespace game {
class ICurrencyManager;
class IDioramaProgressData;
}  // namespace game

namespace home {
class IDioramaManager;
class IDioramaProgress;

// `format` with "{0:0,0}" as the number with comma thousands separators and at least two
// digits, and "{0}" as the plain number.
std::string FormatRepairPrice(const std::string& format, int price);

class RepairButton : public engine::Component {
 public:
  std::string m_TextFormat = "$ {0:0,0}";
  std::string m_FireStop = "Diorama_FireStop";
  IDioramaManager* m_DioramaManager = nullptr;
  IDioramaProgress* m_DioramaProgress = nullptr;
  game::ICurrencyManager* m_CurrencyManager = nullptr;
  const level::ITruePvpManager* m_TruePvpManager = nullptr;
  // The widgets that show the state (any may be missing): the look is shown while the button
  // is, the button presses only while interactable, the label carries the price.
  engine::Handle<engine::GameObject> m_Visual;
  engine::Handle<engine::ui::Button> m_Button;
  engine::Handle<engine::ui::Text> m_PriceLabel;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDisable() override;

  void RefreshVisibility();
  void RefreshPrice();
  void OnRepairButtonPressed();
  void OnCurrencyChanged();
  void OnDioramaDamaged(const game::IDioramaProgressData* data);

  // The canvas group and the button as shown.
  float Alpha() const { return m_Alpha; }
  bool BlocksRaycasts() const { return m_BlocksRaycasts; }
  bool Interactable() const { return m_Interactable; }
  const std::string& PriceText() const { return m_PriceText; }
  int RepairPrice() const { return m_RepairPrice; }

 private:
  void ApplyToWidgets();

  int m_RepairPrice = -1;
  float m_Alpha = 0.0f;
  bool m_BlocksRaycasts = false;
  bool m_Interactable = false;
  std::string m_PriceText;
  engine::EventToken m_CoinsToken = 0;
  engine::EventToken m_DamagedToken = 0;
  engine::EventToken m_ClickToken = 0;
};

}  // namespace home
