/*
 * Rolls reward counters up to their amounts, row after row, and later multiplies them. RewardsList
 * owns the timing: its routines start a row, wait, and go on to the next. Each RewardElement then
 * runs its own count in Update, independently of the routine. A row expects ResetValue, then
 * ChangeValueWithAnimation, then any multipliers, because each step builds on the value and
 * multiplier left by the one before.
 */
#include "home/rewards_list.h"

#include <algorithm>
#include <cmath>

#include <fmt/format.h>

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "foundation/ui/scale_animation.h"

namespace home {

engine::Color MultiplierVisualConfig::GetVisualData(float multiplier) const {
  // Has to come first: with no entries, size() - 1 would wrap around to a huge index.
  if (m_Colors.empty()) return engine::Color::White();
  const float last = static_cast<float>(m_Colors.size() - 1);
  // With three colours, 1.5 gives entry 0, 2 gives entry 1, and 10 is held at entry 2.
  const float index = std::floor(std::clamp(multiplier - 1.0f, 0.0f, last));
  // NaN compares false everywhere and falls through clamp: the first colour.
  if (!(index >= 0.0f)) return m_Colors.front();
  return m_Colors[static_cast<std::size_t>(index)];
}

void RewardElement::Inject(engine::di::Container& container) {
  if (!m_Audio) m_Audio = container.TryResolve<engine::audio::AudioMiddleware>();
}

// When no scale animation is assigned, the one on the value text's own object is used, if there is
// one.
void RewardElement::Awake() {
  if (!m_ValueScaleAnimation.Get()) {
    if (engine::ui::Text* text = m_ValueText.Get()) {
      if (auto* scale = text->GetGameObject().GetComponent<foundation::ScaleAnimation>()) {
        m_ValueScaleAnimation = engine::Handle<foundation::ScaleAnimation>(scale);
      }
    }
  }
}

void RewardElement::ResetValue() {
  m_Value = 0;
  m_CurrentMultiplier = 0.0f;
  // Stops a running count, which would otherwise write a number over the cleared text on the next
  // Update.
  m_Counting = false;
  if (engine::ui::Text* text = m_ValueText.Get()) text->SetText("");
  if (engine::ui::Text* text = m_MultiplayerText.Get()) text->SetText("");
  if (engine::GameObject* badge = m_BonusMultiplierObj.Get()) badge->SetActive(false);
}

void RewardElement::SetBonusMultiplier(int value) {
  engine::GameObject* badge = m_BonusMultiplierObj.Get();
  engine::ui::Text* text = m_BonusMultiplierText.Get();
  // A value of 1 leaves the badge as it is rather than hiding it; hiding is done by ResetValue.
  if (!badge || !text || value == 1) return;
  badge->SetActive(true);
  text->SetText(fmt::format("x{}", value));
}

void RewardElement::ChangeValueWithAnimation(int value) {
  const int previous = m_Value;
  m_Value = value;
  // Later multipliers are multiplied onto this, so it has to start at 1. After ResetValue alone it
  // is 0 and would stay 0, and no multiplier would be shown.
  m_CurrentMultiplier = 1.0f;
  RefreshValue(previous);
  RefreshMultiplier();
}

void RewardElement::ApplyMultiplierWithAnimation(float multiplier) {
  const int previous = m_Value;
  // Rounds down: 5 times 1.5 becomes 7. The product is limited to the int range before the cast,
  // because casting a double outside it is undefined. An infinite or NaN result keeps the previous
  // value.
  const double value = std::floor(static_cast<double>(previous) * multiplier);
  m_Value = std::isfinite(value)
                ? static_cast<int>(std::clamp(value, -2147483648.0, 2147483647.0))
                : previous;
  // Multipliers accumulate: 1.5 and then 2 turn 100 into 150 and then 300, and the label reads x3.
  m_CurrentMultiplier *= multiplier;
  RefreshValue(previous);
  RefreshMultiplier();
}

void RewardElement::ShowCount(int value) {
  // Whole numbers without a thousands separator.
  if (engine::ui::Text* text = m_ValueText.Get()) text->SetText(std::to_string(value));
}

// m_Value must already hold the new amount. The count starts from the previous amount, not from
// the number on screen, so a count that is cut short jumps to its old target first.
void RewardElement::RefreshValue(int previous) {
  m_CountFrom = previous;
  m_CountTime = 0.0f;
  m_CountWithSound = previous != m_Value && m_Value != 0;
  m_Counting = true;
  ShowCount(previous);
  // Without a duration the final number is shown at once, which also keeps Update from dividing by
  // zero.
  if (m_CounterAnimationDuration <= 0.0f) {
    m_Counting = false;
    ShowCount(m_Value);
  }
  if (foundation::ScaleAnimation* scale = m_ValueScaleAnimation.Get()) scale->Play();
}

void RewardElement::Update() {
  if (!m_Counting) return;
  m_CountTime += GetTime().DeltaTime();
  const float t = std::min(1.0f, m_CountTime / m_CounterAnimationDuration);
  // Going from 100 to 150 in 0.5 s shows 125 after 0.25 s. Working in double keeps the difference
  // of two distant ints from overflowing, and at t = 1 the result is exactly m_Value.
  const double shown = m_CountFrom + (static_cast<double>(m_Value) - m_CountFrom) * t;
  ShowCount(static_cast<int>(std::lround(shown)));
  // Posted on every update of the count, not once per count.
  if (m_CountWithSound && m_Audio && m_UpdateSfxEvent.IsValid()) {
    m_Audio->PostEvent(m_UpdateSfxEvent.name, Name());
  }
  if (t >= 1.0f) m_Counting = false;
}

void RewardElement::RefreshMultiplier() {
  engine::ui::Text* text = m_MultiplayerText.Get();
  // At 1 or below the label keeps its present text and state; ResetValue is what clears it.
  if (m_CurrentMultiplier <= 1.0f || !text) return;
  text->SetColor(m_MultiplierVisualConfig.GetVisualData(m_CurrentMultiplier));
  // The shortest form that reads back as the same number: x2, x1.5.
  text->SetText(fmt::format("x{}", m_CurrentMultiplier));
  // Off and on again, so that its appearance plays from the start.
  engine::GameObject& go = text->GetGameObject();
  go.SetActive(false);
  go.SetActive(true);
}

void RewardsList::SetRowActive(const engine::Handle<RewardElement>& row, bool active) {
  if (RewardElement* element = row.Get()) element->GetGameObject().SetActive(active);
}

// Hidden rows are reset too, and no row's visibility changes. The list holds pointers so that the
// handles are not copied.
void RewardsList::ResetRewards() {
  for (const auto* row : {&m_ResourcesElement, &m_CoinsElement, &m_ShieldsElement,
                          &m_BoosterPackElement}) {
    if (RewardElement* element = row->Get()) element->ResetValue();
  }
}

// The flag does more than hide the row: the routines skip a hidden row together with its delay.
void RewardsList::SetupResourcesVisibility(bool visible) {
  m_AreResourcesVisible = visible;
  SetRowActive(m_ResourcesElement, visible);
}

void RewardsList::SetupShieldsVisibility(bool visible) {
  m_AreShieldsVisible = visible;
  SetRowActive(m_ShieldsElement, visible);
}

void RewardsList::SetupBoosterPacksVisibility(bool visible) {
  m_AreBoosterPacksVisible = visible;
  SetRowActive(m_BoosterPackElement, visible);
}

// With all rows visible and a delay of 0.3 s, the rows start at 0, 0.3, 0.6 and 0.9 s and the
// routine ends at 1.2 s. Counts of 0.5 s therefore overlap. Each flag is read when its row's turn
// comes. The parameters are taken by value because they are needed after the waits.
engine::Routine RewardsList::ShowWithAnimation(RewardListParameters parameters) {
  if (m_AreResourcesVisible) {
    if (RewardElement* row = m_ResourcesElement.Get()) {
      row->SetBonusMultiplier(parameters.BonusRewardMultiplier);
      row->ChangeValueWithAnimation(parameters.ResourcesAmount);
    }
    co_await engine::WaitForSeconds{m_DelayBetweenElements};
  }
  if (RewardElement* row = m_CoinsElement.Get()) row->ChangeValueWithAnimation(parameters.CoinsAmount);
  co_await engine::WaitForSeconds{m_DelayBetweenElements};
  if (m_AreShieldsVisible) {
    if (RewardElement* row = m_ShieldsElement.Get()) {
      row->ChangeValueWithAnimation(parameters.ShieldsAmount);
    }
    co_await engine::WaitForSeconds{m_DelayBetweenElements};
  }
  if (m_AreBoosterPacksVisible) {
    if (RewardElement* row = m_BoosterPackElement.Get()) {
      row->ChangeValueWithAnimation(parameters.BoosterPacksAmount);
    }
    co_await engine::WaitForSeconds{m_DelayBetweenElements};
  }
}

// Run it after ShowWithAnimation has started these rows, since it multiplies their current
// amounts. The last wait gives the coins time before a routine awaiting this one goes on.
engine::Routine RewardsList::ApplyMultiplierWithAnimation(float multiplier) {
  if (m_AreResourcesVisible) {
    if (RewardElement* row = m_ResourcesElement.Get()) row->ApplyMultiplierWithAnimation(multiplier);
    co_await engine::WaitForSeconds{m_DelayBetweenElements};
  }
  if (RewardElement* row = m_CoinsElement.Get()) row->ApplyMultiplierWithAnimation(multiplier);
  co_await engine::WaitForSeconds{m_DelayBetweenElements};
}

}  // namespace home
