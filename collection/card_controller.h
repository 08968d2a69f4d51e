#pragma once
// Binds one card to its face and its progress bar, wherever a card is drawn: a deck slot or a
// presentation card (InitDeck, never a progress bar or selection marks) or a cell of the
// armory grid (InitArmory).

#include <functional>
#include <string>

#include "collection/i_card_progress_display.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class Image;
class Text;
}  // namespace engine::ui

namespace game {
class ICardData;
}  // namespace game

namespace collection {

class CardProgressEffect;
class CardVisual;

class CardController : public engine::Component, public ICardProgressDisplay {
 public:
  engine::Handle<CardVisual> m_CardVisual;
  engine::Handle<CardProgressEffect> m_CardProgressEffect;
  // Raised when the card's button is pressed.
  std::function<void()> OnCardClicked;

  const game::ICardData* CardData() const { return m_CardData; }

  void InitDeck(const game::ICardData& card, bool isDefaultOrLocked, bool hideOutline,
                bool showLevel, bool isRival);
  void InitArmory(const game::ICardData& card, bool isSelected, bool isUnlocked);

  void RefreshProgress(float progress, bool emitParticles) override;
  void HideProgress() override;
  void UpdateLevel() override;
  void OnCardButtonPressed();

 private:
  const game::ICardData* m_CardData = nullptr;
};

// The duplicates collected towards a card's next level: "{held}/{required}" and a bar.
class AmountOfCardsProgressController : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_CardProgressLabel;
  std::string m_CardProgressFormat = "{0}/{1}";
  engine::Handle<engine::ui::Image> m_ProgressBar;

  void SetActive(bool active);
  void SetProgress(int cardsAmount, int requiredCardsToLevelUp);
  // While the count animates: the bar at `progress`, the text from the two numbers.
  void SetProgress(int cardsAmount, int requiredCardsToLevelUp, float progress);
  bool ParticlesEnabled() const { return m_ParticlesEnabled; }
  void EnableParticles() { m_ParticlesEnabled = true; }

 private:
  bool m_ParticlesEnabled = false;
};

}  // namespace collection
