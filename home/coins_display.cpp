/*
 * Keeps coin labels, small counters and a progress bar in step with their values. In CoinsDisplay
 * each change goes through Amount and then UpdateLabel: Refresh copies the real balance, while
 * SetAmount and IncrementDisplayedAmount alter just the shown number until the next Refresh
 * overwrites it. ReactiveCoinsDisplay calls Refresh from a subscription held from Awake to
 * OnDestroy, so the currency manager must be set before Awake.
 */
#include "home/coins_display.h"

#include <algorithm>

#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "foundation/ui/int_pattern.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "game/economy/i_currency_manager.h"

namespace home {

void CoinsDisplay::Inject(engine::di::Container& container) {
  // A manager assigned beforehand is kept.
  if (!m_CurrencyManager) m_CurrencyManager = &container.Resolve<game::ICurrencyManager>();
}

void CoinsDisplay::OnEnable() {
  Refresh();
}

void CoinsDisplay::Refresh() {
  // Without a manager the label still updates, showing the last Amount.
  if (m_CurrencyManager) Amount = m_CurrencyManager->Coins();
  UpdateLabel();
}

void CoinsDisplay::SetAmount(int amount) {
  Amount = amount;
  UpdateLabel();
}

void CoinsDisplay::IncrementDisplayedAmount(int amount) {
  Amount += amount;
  UpdateLabel();
}

std::string CoinsDisplay::Label() const {
  return m_Formatting.empty() ? std::to_string(Amount)
                              : foundation::FormatIntPattern(m_Formatting, {Amount});
}

void CoinsDisplay::UpdateLabel() {
  if (engine::ui::Text* text = m_AmountDisplay.Get()) text->SetText(Label());
}

engine::Vector3 CoinsDisplay::IconPosition() const {
  engine::Transform* icon = m_IconTransform.Get();
  if (!icon) return {};
  // A UI icon gives its rect's world position with z 0, a plain scene object its transform
  // position, and a missing icon the default vector.
  if (auto* rect = icon->GetGameObject().GetComponent<engine::ui::RectTransform>()) {
    const engine::Vector2 w = rect->WorldPosition();
    return {w.x, w.y, 0.0f};
  }
  return icon->Position();
}

void ReactiveCoinsDisplay::Awake() {
  if (!m_CurrencyManager) return;
  // The callback captures a handle instead of this, so a change that arrives once the component is
  // gone finds null and does nothing.
  engine::Handle<ReactiveCoinsDisplay> self(this);
  m_Token = m_CurrencyManager->OnCoinsChanged.Add([self] {
    if (ReactiveCoinsDisplay* d = self.Get()) d->Refresh();
  });
}

void ReactiveCoinsDisplay::OnDestroy() {
  // Token 0 means not subscribed; resetting it below makes a second call harmless.
  if (m_CurrencyManager && m_Token) m_CurrencyManager->OnCoinsChanged.Remove(m_Token);
  m_Token = 0;
}

void UiCounter::SetValue(int value) {
  Value = value;
  if (engine::ui::Text* label = m_CounterLabel.Get()) {
    label->SetText(foundation::FormatIntPattern(m_CounterFormat, {value}));
  }
}

// Sets the text only; Value keeps the last number.
void UiCounter::SetValue(const std::string& text) {
  if (engine::ui::Text* label = m_CounterLabel.Get()) label->SetText(text);
}

void ProgressBarWithFollowProgress::OnEnable() {
  if (foundation::UIParticle* particles = m_UIParticle.Get()) particles->Stop();
}

void ProgressBarWithFollowProgress::EnableParticles() {
  if (foundation::UIParticle* particles = m_UIParticle.Get()) particles->Play();
}

void ProgressBarWithFollowProgress::SetProgress(float progress) {
  const float p = std::clamp(progress, 0.0f, 1.0f);
  engine::ui::Image* fill = m_FillProgressImage.Get();
  if (fill) fill->SetFillAmount(p);
  if (engine::ui::RectTransform* follow = m_Follow.Get()) {
    // The right anchor moves to p, and the zero size delta makes the element span exactly its
    // anchors, so its edge follows the fill.
    follow->SetAnchorMax({p, follow->AnchorMax().y});
    follow->SetSizeDelta({0.0f, 0.0f});
  }
  if (fill) {
    // The sprite is swapped only on crossing 1: 0.9 to 1 sets the full one, 1 to 0.5 the other,
    // 0.2 to 0.6 neither. The previous value starts at 0, so a first call below 1 keeps the sprite
    // the image already has.
    if (p >= 1.0f && m_PreviousProgress < 1.0f) {
      fill->SetSprite(m_FullProgressSprite);
    } else if (p < 1.0f && m_PreviousProgress >= 1.0f) {
      fill->SetSprite(m_NotFullProgressSprite);
    }
  }
  m_PreviousProgress = p;
}

}  // namespace home
