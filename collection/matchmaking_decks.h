#pragma once
// The decks' flight on the matchmaking screen: each front card handed over by the home screen
// flies from where it was drawn there to its slot in a row of deck slots, one after another
// (m_DelayBetweenCards apart, m_MovementTime each); the matchmaking screen's animation resumes
// when the last card has landed. Every deck set up reports its landing exactly once per set-up.

#include <functional>
#include <vector>

#include "collection/card_type.h"
#include "collection/decks.h"
#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::ui {
class RectTransform;
}
namespace foundation {
class AnimatorTrigger;
}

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
  CardType m_CardType = CardType::Cannon;

  void Update() override;
  CardType GetCardType() const { return m_CardType; }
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

class MatchmakingAnimatedDecksContainer : public engine::Component {
 public:
  std::vector<engine::Handle<MatchmakingAnimatedDeck>> m_DecksList;
  float m_DelayBetweenCards = 0.5f;
  std::vector<engine::Handle<engine::ui::RectTransform>> m_FinalPositionTargetList;
  // The matchmaking screen's ContinueAnimation.
  std::function<void()> m_ContinueAnimation;

  void Setup(const DeckFrontCards& decks);
  void TriggerAnimation();
  void OnAnimationComplete();
  int PendingCards() const { return m_TotalCard; }

 private:
  // Spreads the shown slots evenly around the row's centre.
  void LayoutSlots(int shown);
  int m_TotalCard = 0;
};

}  // namespace collection
