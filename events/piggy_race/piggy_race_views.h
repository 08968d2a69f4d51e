#pragma once
// The piggy race's track displays, built in code:
//
//   PiggyRaceParticipantView          a marker (avatar) placed along a tier bar
//   PiggyRaceParticipantViewAnimated  slides once from the last shown progress to the current one
//                                     (the status popup); its label shows the live position
//   PiggyRaceParticipantViewAutoUpdatePosition  follows the player's progress as bricks are spent
//   PiggyRaceTierProgressElement<T>   one tier bar with its icon and its markers of type T
//   PiggyRaceBowl                     the prize pot: coin and star counters and a bowl of coins
//   PiggyRaceProgressWidget           the home widget while the player races or a reward waits
//   PiggyRaceProgressWidgetAnimation  the compact track of the player's tier, moving live
//
// A participant's progress is its tier index plus the fraction of that tier done; on the bar of
// tier t a marker sits at progress - t, 0 the bar's left end and 1 its right end. Markers keep a
// pointer to their participant: whoever builds a bar keeps the participants alive as long.

#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/audio/audio_middleware.h"
#include "engine/math/smooth_damp.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/object.h"
#include "events/piggy_race/i_piggy_race_event_manager.h"
#include "events/piggy_race/piggy_race_data.h"
#include "foundation/timed_events/event_screen_widgets.h"

namespace engine {
class Time;
}
namespace engine::ui {
class Button;
class Image;
class RectTransform;
class Text;
}  // namespace engine::ui
namespace foundation {
class UIFrame;
}

namespace events {

using engine::SmoothDamp;
// Nearest integer, halves to the even neighbour.
std::int32_t RoundHalfToEven(float value);
// The bowl's coin images shown for a fill of the pot (0..1 after the fill curve): at least 10 %
// of them for any fill, all of them at 1, never more.
std::int32_t BowlCoinImagesFor(float fill, std::int32_t images);

// What the markers post, and where.
struct PiggyRaceSounds {
  engine::audio::AudioMiddleware* audio = nullptr;
  void Post(const engine::audio::SoundEvent& event, const std::string& objectName) const {
    if (audio && event.IsValid()) audio->PostEvent(event.name, objectName);
  }
};

class PiggyRaceParticipantView : public engine::Component {
 public:
  engine::Handle<engine::ui::RectTransform> m_RectTransform;
  engine::Handle<engine::ui::Image> m_ParticipantAvatar;
  engine::Handle<engine::GameObject> m_PlayerMarkup;
  float OnTierCompletedProgressOffset = 0.0f;

  virtual void Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant, float tierWidth, float margin);
  virtual void SetInitialPosition(const PiggyRaceParticipant& participant);
  // Anchored x = m + (tier width - 2m) × progress, m being the margin plus half the marker.
  void UpdatePosition(float progress);

  std::int32_t TierIndex() const { return m_TierIndex; }
  float AnchoredX() const;

 protected:
  std::int32_t m_TierIndex = 0;
  float m_TierWidth = 0.0f;
  float m_Margin = 0.0f;
};

class PiggyRaceParticipantViewAnimated : public PiggyRaceParticipantView {
 public:
  engine::Handle<engine::ui::Text> m_PositionLabel;
  engine::anim::AnimationCurve m_MovementCurve = engine::anim::AnimationCurve::EaseInOut(0, 0, 1, 1);
  engine::audio::SoundEvent m_PiggyRacePlayerIconMovementEvent{"PiggyRace_PlayerIconMove"};
  engine::audio::SoundEvent m_PiggyRacePlayerHitBarEvent{"PiggyRace_PlayerHitBar"};
  engine::audio::SoundEvent m_PiggyRacePlayerIconMoveHigherEvent{"PiggyRace_PlayerIconMoveHigher"};
  engine::audio::SoundEvent m_PiggyRaceOpponentCashSpawnEvent{"PiggyRace_OpponentCashSpawn"};
  engine::audio::SoundEvent m_PiggyRaceOpponentCashCountEvent{"PiggyRace_OpponentCashCount"};
  float m_MovementSoundDelay = 0.1f;
  PiggyRaceSounds m_Sounds;
  const engine::Time* m_Time = nullptr;

  void Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant, float tierWidth, float margin) override;
  void SetInitialPosition(const PiggyRaceParticipant& participant) override;
  void QuantizeParticipantProgressFactor(float slotsPerTierInverse);
  void Animate(float animationDuration, float animationDelay, std::function<void()> onTierCompleted);
  void Update() override;
  // Advances the slide by one frame of `deltaTime` seconds.
  void Step(float deltaTime);
  void SetPositionLabel(std::int32_t position);
  float CalculateGlobalAnimationProgress() const;
  static bool HasProgressed(const PiggyRaceParticipant& participant);

  const PiggyRaceParticipant* Participant() const { return m_Participant; }
  // Idle after Init until Animate; then true until the slide's time has passed.
  bool IsAnimating() const { return m_AnimationElapsed <= m_AnimationDuration; }
  float PreviousProgressFactor() const { return m_PreviousProgressFactor; }
  float CurrentProgressFactor() const { return m_CurrentProgressFactor; }
  bool ShouldGiveTierPrize() const { return m_ShouldGiveTierPrize; }

 private:
  void Place();
  const PiggyRaceParticipant* m_Participant = nullptr;
  bool m_ShouldGiveTierPrize = false;
  std::function<void()> m_OnTierCompleted;
  float m_AnimationFactor = 0.0f;
  float m_AnimationElapsed = 0.0f;
  // Negative: no slide asked for yet.
  float m_AnimationDuration = -1.0f;
  float m_DelayElapsed = 0.0f;
  float m_AnimationDelay = 0.0f;
  float m_PreviousProgressFactor = 0.0f;
  float m_CurrentProgressFactor = 0.0f;
  std::int32_t m_Position = std::numeric_limits<std::int32_t>::min();
  float m_MovementSoundDelayElapsed = 0.0f;
  bool m_HasProgress = false;
};

class PiggyRaceParticipantViewAutoUpdatePosition : public PiggyRaceParticipantView {
 public:
  // Where the followed participant stands now (the race's record changes under the screens).
  std::function<PiggyRaceParticipantProgress()> m_ProgressSource;
  engine::audio::SoundEvent m_PiggyRaceLevelUpEvent{"PiggyRace_LevelUp"};
  PiggyRaceSounds m_Sounds;
  const engine::Time* m_Time = nullptr;

  void Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant, float tierWidth, float margin) override;
  void StartUpdating(bool shouldUpdateRealTime, std::function<void()> animateTierCompletion);
  void Update() override;
  void Step(float deltaTime);

  bool IsUpdatingInRealTime() const { return m_UpdateInRealTime; }
  bool IsParticlePlaying() const { return m_ParticlePlaying; }
  float ShownProgress() const { return m_CurrentTierProgress; }

 private:
  PiggyRaceParticipantProgress m_Participant;
  bool m_UpdateInRealTime = false;
  std::function<void()> m_OnTierCompletion;
  float m_CurrentTierProgress = 0.0f;
  float m_ProgressVelocity = 0.0f;
  bool m_MovedOnce = false;
  bool m_ParticlePlaying = false;
};

class PiggyRaceTierIcon : public engine::Component {
 public:
  engine::Handle<engine::ui::Text> m_TierLabel;
  const engine::Time* m_Time = nullptr;

  void Awake() override;
  void Init(std::int32_t tierIndex);
  // Grows to growScale over growDuration, then back over shrinkDuration, after `delay`; a bounce
  // still playing is dropped first.
  void AnimateTierCompletion(float growScale, float growDuration, const engine::anim::AnimationCurve& growCurve,
                             float shrinkDuration, const engine::anim::AnimationCurve& shrinkCurve, float delay);
  void Update() override;
  void Step(float deltaTime);
  bool IsBouncing() const { return m_Bouncing; }
  std::string Label() const;

 private:
  engine::Vector3 m_OriginalScale{1, 1, 1};
  bool m_Bouncing = false;
  float m_Elapsed = 0.0f;
  float m_GrowScale = 1.0f, m_GrowDuration = 0.0f, m_ShrinkDuration = 0.0f, m_Delay = 0.0f;
  engine::anim::AnimationCurve m_GrowCurve, m_ShrinkCurve;
};

// One tier bar. Markers are made by `m_MakeMarker(parent, isPlayer)` (the bar's templates).
template <class T>
class PiggyRaceTierProgressElement : public engine::Component {
 public:
  using TierCompleted = std::function<void(std::int32_t coins, std::int32_t stars)>;

  float m_ParticipantsMargin = 30.0f;
  engine::Handle<engine::ui::RectTransform> m_ProgressRectTransform;
  std::vector<engine::Handle<PiggyRaceTierIcon>> m_PiggyRaceTierIcons;
  engine::Handle<engine::GameObject> m_ParticipantsRoot;
  std::function<T*(engine::GameObject& parent, bool isPlayer)> m_MakeMarker;
  float m_GrowScale = 1.2f;
  float m_GrowDuration = 0.05f;
  engine::anim::AnimationCurve m_GrowCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  float m_ShrinkDuration = 0.15f;
  engine::anim::AnimationCurve m_ShrinkCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  float m_Delay = 0.0f;

  void Init(std::int32_t tierIndex, std::int32_t maxTierIndex, std::int32_t tierPrize, std::int32_t starsPrize,
            const std::vector<const PiggyRaceParticipant*>& participants, TierCompleted onTierCompleted);

  virtual void InitParticipant(T& view, std::int32_t tierIndex, const PiggyRaceParticipant& participant,
                               float tierWidth) {
    view.Init(tierIndex, participant, tierWidth, m_ParticipantsMargin);
  }
  virtual void AnimateTierCompletion() {
    if (PiggyRaceTierIcon* icon = m_CurrentTierIcon.Get()) {
      icon->AnimateTierCompletion(m_GrowScale, m_GrowDuration, m_GrowCurve, m_ShrinkDuration, m_ShrinkCurve, m_Delay);
    }
    if (m_OnTierCompleted) m_OnTierCompleted(m_TierPrize, m_StarsPrize);
  }

  const std::vector<engine::Handle<T>>& ParticipantViews() const { return m_ParticipantViews; }
  PiggyRaceTierIcon* CurrentTierIcon() const { return m_CurrentTierIcon.Get(); }
  std::int32_t TierIndex() const { return m_TierIndex; }
  std::int32_t TierPrize() const { return m_TierPrize; }
  std::int32_t StarsPrize() const { return m_StarsPrize; }

 protected:
  std::vector<engine::Handle<T>> m_ParticipantViews;
  engine::Handle<PiggyRaceTierIcon> m_CurrentTierIcon;
  std::int32_t m_TierIndex = 0;
  std::int32_t m_TierPrize = 0;
  std::int32_t m_StarsPrize = 0;
  TierCompleted m_OnTierCompleted;
};

// The bar of the construction track: only the player's marker follows the race live.
class PiggyRaceConstructionSequenceTierProgressElement
    : public PiggyRaceTierProgressElement<PiggyRaceParticipantViewAutoUpdatePosition> {
 public:
  std::function<PiggyRaceParticipantProgress()> m_PlayerProgressSource;

  void Init(std::int32_t tierIndex, std::int32_t maxTierIndex, std::int32_t tierPrize, std::int32_t starsPrize,
            const std::vector<const PiggyRaceParticipant*>& participants, TierCompleted onTierCompleted,
            bool shouldUpdateRealTime);
  void InitParticipant(PiggyRaceParticipantViewAutoUpdatePosition& view, std::int32_t tierIndex,
                       const PiggyRaceParticipant& participant, float tierWidth) override;

 private:
  bool m_ShouldUpdateRealTime = false;
};

class PiggyRaceBowl : public engine::Component {
 public:
  static constexpr int kPourEmissions = 15;
  static constexpr float kPourInterval = 1.0f / 15.0f;

  engine::Handle<engine::ui::Text> m_CoinCounterLabel;
  engine::Handle<engine::ui::Text> m_StarsCounterLabel;
  // Fill ratio of the pot to the shown fill (designer data, expected within 0..1).
  engine::anim::AnimationCurve m_BowlFillCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  std::vector<engine::Handle<engine::ui::RectTransform>> m_BowlCoins;
  engine::Handle<engine::ui::Button> m_OnBowlClicked;
  engine::Handle<engine::GameObject> m_StarsCounterObject;
  engine::audio::SoundEvent m_PiggyRaceCoinSpawnLoopEvent{"PiggyRace_CoinSpawnLoop"};
  engine::audio::SoundEvent m_PiggyRaceCoinCountEvent{"PiggyRace_CoinCount"};
  engine::audio::SoundEvent m_PiggyRaceCoinCountEndEvent{"PiggyRace_CoinCountEnd"};
  engine::audio::SoundEvent m_OpponentPiggyRaceCoinSpawnLoopEvent{"PiggyRace_OpponentCoinSpawnLoop"};
  engine::audio::SoundEvent m_OpponentPiggyRaceCoinCountEvent{"PiggyRace_OpponentCoinCount"};
  engine::audio::SoundEvent m_OpponentPiggyRaceCoinCountEndEvent{"PiggyRace_OpponentCoinCountEnd"};
  PiggyRaceSounds m_Sounds;
  const engine::Time* m_Time = nullptr;

  void Init(std::int32_t coinPrize, std::int32_t starPrize, std::int32_t totalExpectedCoinPrize,
            bool showStarsCounter, std::function<void()> onBowlClicked);
  void SpawnCoins(std::int32_t coins, std::int32_t stars, bool spawnStars);
  void PlayCoinSpawnLoopSound(bool isPlayer);
  void StopCoinSpawnLoopSound(bool isPlayer);
  void PlayCoinCountSound(bool isPlayer);
  void Update() override;
  void Step(float deltaTime);

  float TargetCoinPrize() const { return m_TargetCoinPrize; }
  float TargetStarPrize() const { return m_TargetStarPrize; }
  std::int32_t BowlCoinsActive() const { return m_BowlCoinsActive; }
  int CoinParticlesEmitted() const { return m_CoinParticles; }
  int StarParticlesEmitted() const { return m_StarParticles; }
  bool IsPouring() const { return !m_Pours.empty(); }
  std::string CoinText() const;
  std::string StarText() const;

 private:
  struct Pour {
    float perEmission;
    bool stars;
    int emitted = 0;
    float untilNext = 0.0f;
  };
  struct CoinGrowth {
    std::size_t image;
    float delay;
    float elapsed = 0.0f;
    float duration;
  };
  void RefreshCoinLabel(std::int32_t value);
  void RefreshStarLabel(std::int32_t value);
  void RefreshBowl(std::int32_t value, float duration, float delay);

  bool m_ShowStarCounter = false;
  float m_TargetCoinPrize = 0.0f;
  float m_TargetStarPrize = 0.0f;
  std::int32_t m_ShownCoinPrize = -1;
  std::int32_t m_ShownStarPrize = -1;
  float m_CurrentCoinPrize = 0.0f;
  float m_CurrentStarPrize = 0.0f;
  float m_MovingCoinVelocity = 0.0f;
  float m_MovingStarVelocity = 0.0f;
  std::int32_t m_BowlCoinsActive = 0;
  std::int32_t m_TotalExpectedCoinPrize = 1;
  std::vector<Pour> m_Pours;
  std::vector<CoinGrowth> m_Growing;
  int m_CoinParticles = 0;
  int m_StarParticles = 0;
};

class PiggyRaceProgressWidgetAnimation;

// The home widget while the player is in the race or a reward waits: it asks to be shown when
// the player joins and its button opens the status popup.
class PiggyRaceProgressWidget : public foundation::EventHomeScreenWidgetBase {
 public:
  engine::Handle<engine::ui::Button> m_WidgetButton;
  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  foundation::UIFrame* m_UiFrame = nullptr;

  bool ShouldShowWidget() const;
  bool IsVisible() const override { return ShouldShowWidget(); }
  void Init();
  void OpenStatusPopup();
  void OnDestroy() override;

 protected:
  void ShowInternal() override {}

 private:
  engine::EventToken m_JoinedToken = 0;
  engine::EventToken m_ClickToken = 0;
};

class PiggyRaceProgressWidgetAnimation : public engine::Component {
 public:
  bool m_ShouldUpdateRealTime = true;
  engine::Handle<engine::GameObject> m_TiersRoot;
  float m_TierProgressAnimationDuration = 0.2f;
  engine::anim::AnimationCurve m_TierProgressAnimationCurve = engine::anim::AnimationCurve::Linear(0, 0, 1, 1);
  engine::Handle<engine::GameObject> m_OfflineIndicator;
  IPiggyRaceEventManager* m_PiggyRaceManager = nullptr;
  bool m_ManagerIsReal = false;
  const engine::Time* m_Time = nullptr;
  PiggyRaceSounds m_Sounds;
  float m_TierHeight = 120.0f;
  float m_TierWidth = 600.0f;

  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void Step(float deltaTime);

  const std::vector<engine::Handle<PiggyRaceConstructionSequenceTierProgressElement>>& TierElements() const {
    return m_TierElements;
  }
  bool IsOfflineShown() const;

 private:
  struct Tier {
    std::int32_t TierIndex;
    std::vector<const PiggyRaceParticipant*> Participants;
  };
  void SetUp(std::int32_t lowestTier);
  void OnTierCompleted();
  PiggyRaceConstructionSequenceTierProgressElement& MakeBar(std::size_t d);
  PiggyRaceParticipantProgress PlayerProgress() const;

  std::vector<engine::Handle<PiggyRaceConstructionSequenceTierProgressElement>> m_TierElements;
  std::vector<Tier> m_Tiers;
  std::vector<PiggyRaceParticipant> m_Participants;
  PiggyRaceParticipant* m_PlayerParticipant = nullptr;
  engine::EventToken m_SyncFailToken = 0;
  engine::EventToken m_SyncCompleteToken = 0;
  bool m_Subscribed = false;
  // The slide of the tiers' root after a completed tier.
  float m_SlideFrom = 0.0f, m_SlideTo = 0.0f, m_SlideElapsed = -1.0f;
};

// Builders of the templates (the marker and bar objects), used by the popup and the track.
PiggyRaceParticipantViewAnimated* MakeAnimatedMarker(engine::GameObject& parent, bool isPlayer);
PiggyRaceParticipantViewAutoUpdatePosition* MakeLiveMarker(engine::GameObject& parent, bool isPlayer);
// A bar `width` wide under `parent`, with `iconVariants` icons and its markers' root.
template <class TBar>
TBar& MakeTierBar(engine::GameObject& parent, const std::string& name, float width, float height,
                  int iconVariants);
PiggyRaceBowl& MakeBowl(engine::GameObject& parent, engine::Vector2 position, int coinImages = 20);

}  // namespace events

#include "events/piggy_race/piggy_race_views_impl.h"
