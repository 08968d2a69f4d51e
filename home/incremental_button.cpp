/*
 * Sells upgrade steps for coins and keeps the button, price, value and step texts in line with the
 * incremental data. A press asks the data for the price, takes the coins and moves the step on; a
 * coin change alone also triggers Refresh. The rewarded-video variant first decides which button
 * is offered, then runs the common refresh.
 */
#include "home/incremental_button.h"

#include <cmath>

#include <fmt/format.h>

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "foundation/incremental/incremental_data.h"
#include "game/economy/i_currency_manager.h"

namespace home {

std::string ApplyCompositeFormat(const std::string& format, const std::string& number) {
  if (format.empty()) return number;
  std::string text = format;
  // Searching resumes behind the inserted number, so inserted text is never scanned again.
  // "{0}/{0}" with "12" gives "12/12"; a placeholder with a format part, such as "{0:N0}", is left
  // as it stands.
  for (auto at = text.find("{0}"); at != std::string::npos; at = text.find("{0}", at)) {
    text.replace(at, 3, number);
    at += number.size();
  }
  return text;
}

void IncrementalButton::Awake() {
  if (engine::ui::Button* button = m_IncrementButton.Get()) {
    button->onClick.Add([this] { OnIncrementButtonPressed(); });
  }
  if (m_CurrenyManager) {
    // Remembers which manager issued the token, so OnDestroy unsubscribes from that one even if
    // m_CurrenyManager has been changed since. The handler captures this and must be removed
    // before the button goes away.
    m_Subscribed = m_CurrenyManager;
    m_CoinsToken = m_CurrenyManager->OnCoinsChanged.Add([this] { Refresh(); });
  }
}

void IncrementalButton::OnDestroy() {
  if (m_Subscribed) m_Subscribed->OnCoinsChanged.Remove(m_CoinsToken);
  m_Subscribed = nullptr;
}

int IncrementalButton::GetCurrency() const {
  return m_CurrenyManager ? m_CurrenyManager->Coins() : 0;
}

void IncrementalButton::OnIncrementButtonPressed() {
  if (!m_IncrementalData) return;
  // 0 (with a warning) when the step cannot be bought: a stale button costs nothing.
  const int price = m_IncrementalData->GetCost(GetCurrency());
  if (price == 0) return;
  if (m_CurrenyManager) m_CurrenyManager->RemoveCoins(price);
  IncrementAndRefresh(false);
}

void IncrementalButton::IncrementAndRefresh(bool rv) {
  Refresh();
  if (m_IncrementalData) m_IncrementalData->IncrementStep();
  m_OnIncremented.Invoke(rv);
}

void IncrementalButton::Refresh() {
  foundation::IncrementalData* data = m_IncrementalData;
  if (!data) return;
  if (engine::ui::Button* button = m_IncrementButton.Get()) {
    button->SetInteractable(data->IsNextStepBuyable(GetCurrency()));
  }
  const int step = data->GetCurrentStep();
  if (engine::ui::Text* price = m_PriceDisplay.Get()) {
    price->SetText(step >= data->GetMaxStep()
                       ? m_MaxStepText
                       : ApplyCompositeFormat(m_PriceFormatting, fmt::format("{}", data->GetPrice())));
  }
  if (engine::ui::Text* value = m_ValueDisplay.Get()) {
    const float current = data->GetCurrentValue();
    // Halves go to the even neighbour (the rounding mode of the platform's default).
    const std::string number = m_RoundValue
                                   ? fmt::format("{}", static_cast<long long>(std::nearbyint(current)))
                                   : fmt::format("{}", current);
    value->SetText(ApplyCompositeFormat(m_ValueFormatting, number));
  }
  if (engine::ui::Text* shown = m_StepDisplay.Get()) {
    // Steps count from 0 in the data and from 1 on screen, so step 0 reads as 1.
    shown->SetText(ApplyCompositeFormat(m_StepFormatting, fmt::format("{}", step + 1)));
  }
  m_OnRefreshed.Invoke();
}

void RVIncrementalButton::Refresh() {
  engine::ui::Button* rv = m_RewardedVideoButton.Get();
  if (m_DisableRV) {
    if (rv) rv->GetGameObject().SetActive(false);
  } else if (foundation::IncrementalData* data = m_IncrementalData) {
    // The video is offered only when the next step is out of reach and steps remain. At the last
    // step offerVideo is false, so the regular button stays and can show m_MaxStepText.
    const bool offerVideo =
        !data->IsNextStepBuyable(GetCurrency()) && data->GetCurrentStep() < data->GetMaxStep();
    if (rv) rv->GetGameObject().SetActive(offerVideo);
    if (m_DisableRegularButton) {
      if (engine::ui::Button* button = m_IncrementButton.Get()) {
        button->GetGameObject().SetActive(!offerVideo);
      }
    }
  }
  // Runs last, so m_OnRefreshed listeners find the button choice already made.
  IncrementalButton::Refresh();
}

}  // namespace home
