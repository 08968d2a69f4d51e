#pragma once
// Opening booster packs. Every waiting pack is opened at once (its cards added to the
// collection and saved) before anything is shown; then one full-screen presentation per pack,
// in the order the packs were collected: the closed pack with its first card, a tap, the cards
// flying into a grid where each one's duplicate counter counts up ("+1", "+2", ...), a tap to
// close. The main-menu entry sequence runs it when packs wait (the home screen stays hidden),
// and the receiver of pack rewards runs it right after a pack was won by a video.
//
// The grid has nine slots in three rows. A pack with more distinct cards than slots (a
// developer asset) shows the first nine; its other cards are in the collection all the same.

#include <functional>
#include <memory>
#include <vector>

#include "collection/i_armory_booster_pack_controller.h"
#include "engine/anim/animation_curve.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "foundation/ui/ui_screen.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_sequence_trigger.h"

namespace engine {
class GameObject;
}
namespace engine::audio {
class AudioMiddleware;
}
namespace engine::ui {
class Button;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace foundation {
class AnimatorTrigger;
class ILocalization;
class UIFrame;
}  // namespace foundation
namespace game {
class ICardData;
class IRewardsManager;
}  // namespace game

namespace foundation {
class IAdvertising;
}  // namespace foundation

namespace collection {

class AmountOfCardsProgressController;
class CardController;
class IArmoryManager;

// The grid slots a pack of `distinctCards` cards uses, clamped to the nine slots.
std::vector<int> BoosterPackSlots(int distinctCards);

class BoosterPackCardController : public engine::Component {
 public:
  engine::Handle<CardController> m_Card;
  engine::Handle<AmountOfCardsProgressController> m_Progress;
  engine::Handle<engine::ui::Text> m_AddedCards;
  std::string m_AddedCardsFormat = "+{0}";
  float m_MovementDuration = 0.5f;
  engine::anim::AnimationCurve m_MovementCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  float m_CounterAndProgressAppearDuration = 0.5f;
  engine::anim::AnimationCurve m_CounterAndProgressAppearCurve =
      engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  float m_ProgressUpdateDuration = 1.0f;
  engine::anim::AnimationCurve m_ProgressUpdateCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  std::string m_CardAmountIncreaseSound = "Play_Card_Amount_Increase";
  engine::audio::AudioMiddleware* m_Audio = nullptr;

  void Update() override;

  // Starts the card's presentation: after `initialDelay` it flies from `fromTransform` to its
  // slot, its counter grows in, then counts from the amount held before the pack to
  // `currentAmountOfCards` (the pack already counted).
  void Setup(const game::ICardData& card, int currentAmountOfCards, int cardsCollected,
             engine::Vector2 fromPosition, engine::ui::RectTransform& toTransform, float initialDelay);
  void SetupLastFrame();
  bool IsComplete() const { return m_Elapsed >= TotalDuration(); }
  // Steps the presentation by dt seconds (Update passes the frame time).
  void Step(float dt);
  float TotalDuration() const;
  int CurrentAmount() const { return m_CurrentAmount; }

 private:
  void Apply();

  int m_PrevAmountOfCards = 0;
  int m_RequiredCards = 0;
  int m_CardsCollected = 0;
  int m_FinalProgress = 0;
  int m_CurrentAmount = 0;
  float m_Delay = 0.0f;
  float m_Elapsed = 0.0f;
  bool m_Running = false;
  engine::Vector2 m_From{};
  engine::Vector2 m_Rest{};
};

class BoosterPackOpeningSequence : public foundation::UIScreen<> {
 public:
  static const int StartFullscreenAnimation;
  static const int OpenBoosterPackStackableCardSystem;
  static const int CloseSequenceStackableCardSystem;
  static constexpr int kSlots = 9;

  engine::Handle<foundation::AnimatorTrigger> m_AnimatorTrigger;
  engine::Handle<CardController> m_FrontCard;
  std::vector<engine::Handle<engine::GameObject>> m_HorizontalCardLayouts;
  std::vector<engine::Handle<engine::ui::RectTransform>> m_CardPivots;
  engine::Handle<engine::GameObject> m_BoosterPackCardControllerRoot;
  engine::Handle<engine::ui::Button> m_OpenPackButton;
  engine::Handle<engine::ui::Text> m_HintLabel;
  float m_DelayBetweenCards = 0.03f;
  IArmoryManager* m_ArmoryManager = nullptr;
  foundation::ILocalization* m_Localization = nullptr;
  engine::audio::AudioMiddleware* m_Audio = nullptr;
  bool m_BuildWidgets = true;

  void Inject(engine::di::Container& container) override;

  void OnOpenPackButtonPressed() { m_WaitingForClick = false; }
  engine::Routine AnimateFullscreen(OpenedBoosterPack pack);
  engine::Routine TriggerGridCardAnimation(CardAmounts cards);
  void RefreshCachedBoosterPackCards(int cardsAmount);
  void InitializeFrontCard(const game::ICardData& card);

  bool IsWaitingForClick() const { return m_WaitingForClick; }
  const std::vector<BoosterPackCardController*>& CachedCards() const {
    return m_CachedBoosterPackCardControllers;
  }
  // The presentation of the pack being shown has run to its end.
  bool IsPresentationDone() const { return m_PresentationDone; }
  void Present(OpenedBoosterPack pack);

 protected:
  void OnCreated() override;

 private:
  void BuildWidgets();
  engine::Routine PlayAnimation(int id);

  std::vector<BoosterPackCardController*> m_CachedBoosterPackCardControllers;
  bool m_WaitingForClick = false;
  bool m_PresentationDone = true;
  engine::EventToken m_TapToken = 0;
};

// Opens every waiting pack, then plays one presentation per pack on the UI frame.
engine::Routine PresentBoosterPacks(IArmoryBoosterPackController& packs, foundation::UIFrame& frame);

class GiveBoosterPackFullScreenPreMainMenuSequenceTrigger final
    : public game::IPreMainMenuSequenceTrigger {
 public:
  GiveBoosterPackFullScreenPreMainMenuSequenceTrigger(IArmoryBoosterPackController& controller,
                                                      foundation::UIFrame& uiSystem)
      : m_ArmoryBoosterPackController(controller), m_UiSystem(uiSystem) {}
  bool ShouldShowHomeScreen() const override { return false; }
  bool ShouldTriggerSequence() const override {
    return m_ArmoryBoosterPackController.CollectedBoosterPacksAmount() > 0;
  }
  engine::Routine TriggerSequence() override {
    return PresentBoosterPacks(m_ArmoryBoosterPackController, m_UiSystem);
  }

 private:
  IArmoryBoosterPackController& m_ArmoryBoosterPackController;
  foundation::UIFrame& m_UiSystem;
};

// Receives the particles of a pack reward: opens and presents every waiting pack.
class CardsPackReceiver : public engine::Component, public game::IRewardReceiver {
 public:
  engine::Handle<foundation::UIFrame> m_UiSystem;
  IArmoryBoosterPackController* m_ArmoryBoosterPackController = nullptr;
  game::IRewardsEmitter* m_RewardsEmitter = nullptr;

  void Inject(engine::di::Container& container) override;
  void OnEnable() override;
  void OnDisable() override;
  void ReceiveParticles(engine::Vector3 origin, int amount, Callback onIndividualParticleDone,
                        Callback onAllParticlesDone) override;

 private:
  engine::Routine ShowRvSequence(Callback onAllParticlesDone);
  bool m_Registered = false;
};

// The armory's rewarded-video pack button.
class ArmoryBoosterPackRv : public engine::Component {
 public:
  static constexpr const char* kPlacement = "ArmoryBoosterPack";

  engine::Handle<engine::ui::Button> m_Button;
  BoosterPackSource m_BoosterPackSource = BoosterPackSource::ArmoryScreenRv;
  game::IRewardsManager* m_RewardsManager = nullptr;
  game::IRewardsEmitter* m_rewardsEmitter = nullptr;
  foundation::IAdvertising* m_Advertising = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;
  void OnWatchedVideo();
  static game::EGameLocation GetGameLocation(BoosterPackSource source);

 private:
  engine::EventToken m_ClickToken = 0;
};

}  // namespace collection
