/*
 * Keeps a repair button's visibility, price and pressable state in step with the diorama, the
 * coins and the PvP switch. Enabling subscribes to the click, coin and damage events and refreshes
 * everything. RefreshVisibility decides whether the button shows and, if so, goes through
 * RefreshPrice to OnCurrencyChanged, which compares the coins with the stored price. The results
 * are held in fields, and ApplyToWidgets copies them to whichever widgets are set.
 */
#include "home/repair_button.h"

#include <cstdlib>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "game/economy/i_currency_manager.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"
#include "level/i_true_pvp_manager.h"

namespace home {

namespace {

// Pads to two digits, then puts a comma wherever a multiple of three digits remains: 1500 gives
// "1,500" and 5 gives "05". Widening before llabs lets the lowest int be negated without overflow;
// the sign is put back at the end.
std::string Grouped(int value) {
  const bool negative = value < 0;
  std::string digits = std::to_string(std::llabs(static_cast<long long>(value)));
  if (digits.size() < 2) digits.insert(0, 2 - digits.size(), '0');
  std::string out;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return negative ? "-" + out : out;
}

// The search resumes behind the inserted text, so a replacement that contains `what` is not
// replaced again. `what` must not be empty, as an empty string is found at every position and the
// loop would not end.
void ReplaceAll(std::string& text, const std::string& what, const std::string& with) {
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size())) {
    text.replace(at, what.size(), with);
  }
}

}  // namespace

// Both placeholders may appear in one format: 7 in "{0:0,0} / {0}" gives "07 / 7".
std::string FormatRepairPrice(const std::string& format, int price) {
  std::string text = format;
  ReplaceAll(text, "{0:0,0}", Grouped(price));
  ReplaceAll(text, "{0}", std::to_string(price));
  return text;
}

void RepairButton::Inject(engine::di::Container& c) {
  if (!m_DioramaManager) m_DioramaManager = &c.Resolve<IDioramaManager>();
  if (!m_DioramaProgress) m_DioramaProgress = &c.Resolve<IDioramaProgress>();
  if (!m_CurrencyManager) m_CurrencyManager = &c.Resolve<game::ICurrencyManager>();
  if (!m_TruePvpManager) m_TruePvpManager = &c.Resolve<level::ITruePvpManager>();
}

void RepairButton::OnEnable() {
  if (engine::ui::Button* button = m_Button.Get(); button && !m_ClickToken) {
    // A token of 0 means not subscribed, so the click is hooked up once until OnDisable resets it.
    m_ClickToken = button->onClick.Add([this] { OnRepairButtonPressed(); });
  }
  if (m_CurrencyManager) m_CoinsToken = m_CurrencyManager->OnCoinsChanged.Add([this] { OnCurrencyChanged(); });
  if (m_DioramaProgress) {
    m_DamagedToken = m_DioramaProgress->OnDioramaDamaged.Add(
        [this](const game::IDioramaProgressData* data) { OnDioramaDamaged(data); });
  }
  // Catches up with whatever changed while the button was disabled and no event reached it.
  RefreshVisibility();
}

void RepairButton::OnDisable() {
  if (m_CurrencyManager) m_CurrencyManager->OnCoinsChanged.Remove(m_CoinsToken);
  if (m_DioramaProgress) m_DioramaProgress->OnDioramaDamaged.Remove(m_DamagedToken);
  m_CoinsToken = m_DamagedToken = 0;
  if (engine::ui::Button* button = m_Button.Get()) button->onClick.Remove(m_ClickToken);
  m_ClickToken = 0;
  // -1 marks that no price has been read, which keeps the button unpressable until RefreshPrice
  // runs again.
  m_RepairPrice = -1;
}

void RepairButton::ApplyToWidgets() {
  if (engine::GameObject* visual = m_Visual.Get(); visual && visual->ActiveSelf() != m_BlocksRaycasts) {
    visual->SetActive(m_BlocksRaycasts);
  }
  if (engine::ui::Button* button = m_Button.Get()) button->SetInteractable(m_Interactable);
  if (engine::ui::Text* label = m_PriceLabel.Get()) label->SetText(m_PriceText);
}

void RepairButton::RefreshVisibility() {
  // A missing PvP manager counts as PvP off, while a missing diorama manager hides the button.
  const bool pvp = m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled();
  const bool visible = m_DioramaManager && m_DioramaManager->CanDioramaBeRepaired() && !pvp;
  m_Alpha = visible ? 1.0f : 0.0f;
  // Must be set before RefreshPrice, because OnCurrencyChanged reads it and would otherwise judge
  // a button that has just appeared as hidden.
  m_BlocksRaycasts = visible;
  if (visible) {
    RefreshPrice();
  } else {
    m_Interactable = false;
  }
  ApplyToWidgets();
}

void RepairButton::RefreshPrice() {
  if (!m_DioramaManager) return;
  m_RepairPrice = m_DioramaManager->RepairPrice();
  m_PriceText = FormatRepairPrice(m_TextFormat, m_RepairPrice);
  OnCurrencyChanged();
}

// Coins equal to the price are enough: 1500 coins cover 1500. A hidden button stays unpressable
// however many coins there are.
void RepairButton::OnCurrencyChanged() {
  // Against the price last shown; no price is read here.
  m_Interactable = m_RepairPrice >= 0 && m_CurrencyManager &&
                   m_CurrencyManager->Coins() >= m_RepairPrice && m_BlocksRaycasts;
  ApplyToWidgets();
}

void RepairButton::OnRepairButtonPressed() {
  if (m_DioramaManager) m_DioramaManager->RepairDiorama();
  // Reads the state again after the repair, so the button hides if the manager no longer reports
  // the diorama as repairable.
  RefreshVisibility();
  engine::log::Debug("Audio: {}", m_FireStop);
}

// The event serves only as a signal; its data is ignored and the state is read from the manager.
void RepairButton::OnDioramaDamaged(const game::IDioramaProgressData*) {
  RefreshVisibility();
}

}  // namespace home
