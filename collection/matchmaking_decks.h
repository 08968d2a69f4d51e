#pragma once
// The decks' flight on the matchmaking screen: each front card handed over by the home screen
// flies from where it was drawn there to its slot in a row of deck slots, one after another
// (m_DelayBetweenCards apart, m_MovementTime each); the matchmaking screen's animation resumes
// when the last card has landed. Every deck set up reports its landing exactly once per set-up.

#include <functional>
#include <vector>

#include "collection/decks.h"
#include "collection/i_matchmaking_decks.h"
#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/economy/card_type.h"

namespace engine::ui {
class RectTransform;
}
namespace foundation {
class AnimatorTrigger;
class ILocalization;
}  // namespace foundation

namespace collection {

class CardController;

class MatchmakingAnimatedDeck : public engine::Component {
 public:
  static const int m_NormalTransition;
  static const int m_RegularCard;

  float m_MovementTime = 0.5f;
  engine::anim::AnimationCurve m_MovementCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Handle<CardController> m_CardController;
  engine::Handle<engine::ui::RectTransform> m_CardTransform;
  engine::Handle<foundation::AnimatorTrigger> m_MatchmakingTransitionCardAnimator;
  engine::Handle<foundation::AnimatorTrigger> m_CardCreationAnimator;
  game::CardType m_CardType = game::CardType::Cannon;

  void Update() override;
  game::CardType GetCardType() const { return m_CardType; }
  void Setup(const ArmoryDeckFrontCardData& deckFrontCardData,
             engine::ui::RectTransform& finalPositionTarget, int deckIndex, float movementDelay,
             std::function<void()> onAnimationComplete);
  void TriggerAnimation();
  // Steps the flight by dt seconds (Update passes the frame time).
  void Step(float dt);
  bool IsMoving() const { return m_Running; }

 private:
  void PlaceAt(engine::Vector2 world);

  engine::Handle<engine::ui::RectTransform> m_FinalPositionTarget;
  int m_DeckIndex = 0;
  float m_MovementDelay = 0.0f;
  std::function<void()> m_OnAnimationComplete;
  bool m_Running = false;
  bool m_Started = false;
  float m_Elapsed = 0.0f;
  engine::Vector2 m_Start{};
};

class MatchmakingAnimatedCannonDeck final : public MatchmakingAnimatedDeck {};

class MatchmakingAnimatedDecksContainer : public engine::Component, public IMatchmakingDecks {
 public:
  std::vector<engine::Handle<MatchmakingAnimatedDeck>> m_DecksList;
  float m_DelayBetweenCards = 0.5f;
  std::vector<engine::Handle<engine::ui::RectTransform>> m_FinalPositionTargetList;
  // The matchmaking screen's ContinueAnimation.
  std::function<void()> m_ContinueAnimation;

  void Setup(const DeckFrontCards& decks) override;
  void TriggerAnimation() override;
  void OnAnimationComplete();
  int PendingCards() const override { return m_TotalCard; }
  void SetContinueAnimation(std::function<void()> continueAnimation) override {
    m_ContinueAnimation = std::move(continueAnimation);
  }
  engine::GameObject& DecksObject() override { return GetGameObject(); }

 private:
  // Spreads the shown slots evenly around the row's centre.
  void LayoutSlots(int shown);
  int m_TotalCard = 0;
};

// The matchmaking screen's row: a slot and a flying card (the cannon's, the mob's, the
// champion's) per card type, under `parent`, inactive until the screen shows it.
MatchmakingAnimatedDecksContainer& BuildMatchmakingDecks(engine::GameObject& parent,
                                                         foundation::ILocalization* localization);

class MatchmakingDecksFactory final : public IMatchmakingDecksFactory {
 public:
  explicit MatchmakingDecksFactory(foundation::ILocalization* localization) : m_Localization(localization) {}
  IMatchmakingDecks& CreateDecks(engine::GameObject& parent) override {
    return BuildMatchmakingDecks(parent, m_Localization);
  }

 private:
  foundation::ILocalization* m_Localization;
};

}  // namespace collection
