#pragma once
// A widget that buys the next step of an incremental value with coins and shows its price, its
// value and its step. Prices and values are written with a composite format ("${0}" puts the
// number where {0} is; an empty format writes the plain number) in the invariant culture; the
// step is shown counting from 1, and past the last step the price reads m_MaxStepText.
//
// A press refreshes the displays before the step advances: the displays show the new step at
// the next refresh (a coin change, the next activation, or a refresh wired to m_OnIncremented).
// RVIncrementalButton adds a rewarded-video way to pay, offered while the coins do not reach.

#include <string>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Button;
class Text;
}  // namespace engine::ui
namespace foundation {
class IncrementalData;
}

namespace game {
class ICurrencyManager;
}  // namespace game

namespace home {
// `format` with every "{0}" replaced by `number`; an empty format is the number alone.
std::string ApplyCompositeFormat(const std::string& format, const std::string& number);

class IncrementalButton : public engine::Component {
 public:
  void Awake() override;
  void OnEnable() override { Refresh(); }
  void OnDestroy() override;

  virtual int GetCurrency() const;
  virtual void Refresh();
  void OnIncrementButtonPressed();
  void IncrementAndRefresh(bool rv);
  foundation::IncrementalData* Data() const { return m_IncrementalData; }

  std::string m_MaxStepText = "MAX";
  std::string m_PriceFormatting = "${0}";
  std::string m_ValueFormatting;
  std::string m_StepFormatting;
  bool m_RoundValue = false;
  foundation::IncrementalData* m_IncrementalData = nullptr;
  engine::Handle<engine::ui::Button> m_IncrementButton;
  engine::Handle<engine::ui::Text> m_PriceDisplay;
  engine::Handle<engine::ui::Text> m_ValueDisplay;
  engine::Handle<engine::ui::Text> m_StepDisplay;
  engine::Event<void(bool)> m_OnIncremented;  // true: a rewarded video paid for the step
  engine::Event<void()> m_OnRefreshed;
  game::ICurrencyManager* m_CurrenyManager = nullptr;

 private:
  engine::EventToken m_CoinsToken = 0;
  game::ICurrencyManager* m_Subscribed = nullptr;
};

class RVIncrementalButton final : public IncrementalButton {
 public:
  void Refresh() override;
  // The watched video's outcome, once per video; no coins are taken.
  void OnRewardedVideoComplete(bool isSuccess) {
    if (isSuccess) IncrementAndRefresh(true);
  }

  engine::Handle<engine::ui::Button> m_RewardedVideoButton;
  bool m_DisableRegularButton = false;
  bool m_DisableRV = false;
};

}  // namespace home
