/*
 * Connects a card to the widgets that draw it, and turns a count of duplicates into a bar and a
 * text. The two Init methods keep a pointer to the card, fill the visual and settle whether the
 * progress bar shows. UpdateLevel later reads that same pointer, so an Init has to come first and
 * the card must outlive its use here.
 */
#include "collection/card_controller.h"

#include "collection/card_progress_effect.h"
#include "collection/card_visual.h"
#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "game/economy/i_card_data.h"

namespace collection {

// The card is kept by address, not copied. The picture differs for a rival, but name and level
// come from the same card.
void CardController::InitDeck(const game::ICardData& card, bool isDefaultOrLocked, bool hideOutline,
                              bool showLevel, bool isRival) {
  m_CardData = &card;
  if (CardVisual* visual = m_CardVisual.Get()) {
    visual->SetupForDeck(isRival ? card.MainImageRival() : card.MainImage(), card.CardNameKey(),
                         card.Level(), isDefaultOrLocked, card.IsMaxLevel(), hideOutline, showLevel);
  }
  HideProgress();
}

void CardController::InitArmory(const game::ICardData& card, bool isSelected, bool isUnlocked) {
  m_CardData = &card;
  if (CardVisual* visual = m_CardVisual.Get()) {
    visual->SetupForArmory(card.MainImage(), card.CardNameKey(), card.Level(), isSelected,
                           isUnlocked, card.IsMaxLevel());
  }
  // A locked card or one at its maximum level has no next level to fill towards, so its bar is
  // hidden.
  if (!isUnlocked || card.IsMaxLevel()) {
    HideProgress();
  } else {
    // This only sets the starting position of the bar, hence no particles.
    RefreshProgress(card.Progress(), false);
  }
}

void CardController::RefreshProgress(float progress, bool emitParticles) {
  if (CardProgressEffect* effect = m_CardProgressEffect.Get()) {
    effect->UpdateProgress(progress, emitParticles);
  }
}

void CardController::HideProgress() {
  if (CardProgressEffect* effect = m_CardProgressEffect.Get()) effect->Hide();
}

void CardController::UpdateLevel() {
  CardVisual* visual = m_CardVisual.Get();
  // Does nothing before an Init has supplied the card.
  if (visual && m_CardData) visual->SetLevel(true, m_CardData->Level(), m_CardData->IsMaxLevel());
}

void CardController::OnCardButtonPressed() {
  // Calling an empty std::function throws, so a card without a listener is checked for here.
  if (OnCardClicked) OnCardClicked();
}

namespace {

// Takes the pattern by value, so the member template stays intact: "{0}/{1}" with 3 and 10 gives
// "3/10".
std::string Format(std::string format, int held, int required) {
  auto replace = [&format](const std::string& token, const std::string& value) {
    // The search resumes behind the inserted value, so repeated tokens are replaced and inserted
    // text is not scanned again.
    for (std::size_t at = format.find(token); at != std::string::npos;
         at = format.find(token, at + value.size())) {
      format.replace(at, token.size(), value);
    }
  };
  replace("{0}", std::to_string(held));
  replace("{1}", std::to_string(required));
  return format;
}

}  // namespace

void AmountOfCardsProgressController::SetActive(bool active) { GetGameObject().SetActive(active); }

void AmountOfCardsProgressController::SetProgress(int cardsAmount, int requiredCardsToLevelUp) {
  // 3 of 4 gives 0.75, and 12 of 10 gives 1.2, passed on as it is. A requirement of 0 or less
  // gives a full bar instead of a division by zero.
  const float progress = requiredCardsToLevelUp > 0
                             ? static_cast<float>(cardsAmount) / static_cast<float>(requiredCardsToLevelUp)
                             : 1.0f;
  SetProgress(cardsAmount, requiredCardsToLevelUp, progress);
}

void AmountOfCardsProgressController::SetProgress(int cardsAmount, int requiredCardsToLevelUp,
                                                  float progress) {
  if (auto* bar = m_ProgressBar.Get()) bar->SetFillAmount(progress);
  if (auto* label = m_CardProgressLabel.Get()) {
    label->SetText(Format(m_CardProgressFormat, cardsAmount, requiredCardsToLevelUp));
  }
}

}  // namespace collection
