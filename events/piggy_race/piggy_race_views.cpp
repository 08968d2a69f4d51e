// The piggy race's track displays, built in code.
#include "events/piggy_race/piggy_race_bowl.h"
#include "events/piggy_race/piggy_race_construction_sequence_tier_progress_element.h"
#include "events/piggy_race/piggy_race_participant_view.h"
#include "events/piggy_race/piggy_race_participant_view_animated.h"
#include "events/piggy_race/piggy_race_participant_view_auto_update_position.h"
#include "events/piggy_race/piggy_race_progress_widget.h"
#include "events/piggy_race/piggy_race_progress_widget_animation.h"
#include "events/piggy_race/piggy_race_sounds.h"
#include "events/piggy_race/piggy_race_tier_icon.h"
#include "events/piggy_race/piggy_race_tier_progress_element.h"
#include "events/piggy_race/piggy_race_view_templates.h"

#include <algorithm>
#include <cmath>

#include "engine/anim/ease.h"
#include "engine/log/log.h"
#include "engine/math/smooth_damp.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/time.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "foundation/ui/counter_flight.h"
#include "foundation/ui/number_abbreviation.h"
#include "events/piggy_race/piggy_race_status_popup.h"
#include "foundation/ui/ui_frame.h"

namespace events {

using engine::SmoothDamp;

namespace build = engine::ui::build;

std::int32_t RoundHalfToEven(float value) {
  // Converting NaN or infinity to an integer is undefined behaviour, so both are caught before the
  // cast.
  if (!std::isfinite(value)) return 0;
  return static_cast<std::int32_t>(std::nearbyint(value));  // the default rounding mode is to even
}

// The line runs from a tenth of the images at fill 0 to all of them at fill 1. With 20 images,
// fill 0 gives 2 and fill 0.5 gives 0.55 * 20 = 11. A curve that overshoots to 1.2 would ask for
// 24 and is cut to 20.
std::int32_t BowlCoinImagesFor(float fill, std::int32_t images) {
  // Besides answering for an empty bowl, this keeps the clamp below valid: its upper bound may not
  // be less than 0.
  if (images <= 0) return 0;
  const std::int32_t count = RoundHalfToEven((fill * 0.9f + 0.1f) * static_cast<float>(images));
  return std::clamp(count, 0, images);
}

namespace {

// Avatar wins when it is set, AvatarId is the fallback, and a participant without a profile yields
// an empty name.
std::string AvatarSprite(const PiggyRaceParticipant& participant) {
  if (!participant.UserProfile) return {};
  return participant.UserProfile->Avatar.empty() ? participant.UserProfile->AvatarId : participant.UserProfile->Avatar;
}


// A component whose clock was not set gets a step of 0: its Step still runs each frame, but its
// timers stand still.
float FrameTime(const engine::Time* time) { return time ? time->DeltaTime() : 0.0f; }

}  // namespace

// ---- markers ----

void PiggyRaceParticipantView::Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant, float tierWidth,
                                    float margin) {
  // Tier, width and margin must be stored before SetInitialPosition at the end, because the
  // placement is computed from them.
  m_TierIndex = tierIndex;
  m_TierWidth = tierWidth;
  m_Margin = margin;
  if (engine::ui::Image* avatar = m_ParticipantAvatar.Get()) avatar->SetSprite(AvatarSprite(participant));
  if (engine::GameObject* markup = m_PlayerMarkup.Get()) markup->SetActive(participant.IsPlayer);
  // This is a virtual call: the base class places the marker at the current progress, while the
  // animated marker overrides it to start from the previous one.
  SetInitialPosition(participant);
}

// Turns tier plus fraction into a place on this bar. A participant at tier 3 with 0.25 done, shown
// on the bar of tier 2, gets 3.25 - 2 = 1.25, which lies past the right end.
void PiggyRaceParticipantView::SetInitialPosition(const PiggyRaceParticipant& participant) {
  const float factor = static_cast<float>(participant.CurrentProgress.TierIndex) + participant.CurrentProgress.TierProgress;
  UpdatePosition(factor - static_cast<float>(m_TierIndex));
}

// With a margin of 30, a marker 60 wide and a bar 600 wide, m is 60 and the usable span 480:
// progress 0 gives x 60, 0.5 gives 300 and 1 gives 540. Progress is deliberately not clamped,
// since markers enter and leave beyond the ends. The height is kept as it is.
void PiggyRaceParticipantView::UpdatePosition(float progress) {
  engine::ui::RectTransform* rect = m_RectTransform.Get();
  if (!rect) return;
  const float m = m_Margin + rect->SizeDelta().x * 0.5f;
  rect->SetAnchoredPosition({m + (m_TierWidth - 2.0f * m) * progress, rect->AnchoredPosition().y});
}

float PiggyRaceParticipantView::AnchoredX() const {
  const engine::ui::RectTransform* rect = m_RectTransform.Get();
  return rect ? rect->AnchoredPosition().x : 0.0f;
}

void PiggyRaceParticipantViewAnimated::Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant,
                                            float tierWidth, float margin) {
  // Both progress factors have to be known before the base Init below, which calls the overridden
  // SetInitialPosition and so places the marker from them.
  m_Participant = &participant;
  m_PreviousProgressFactor =
      static_cast<float>(participant.PreviousProgress.TierIndex) + participant.PreviousProgress.TierProgress;
  m_CurrentProgressFactor =
      static_cast<float>(participant.CurrentProgress.TierIndex) + participant.CurrentProgress.TierProgress;
  SetPositionLabel(participant.PreviousProgress.Position);
  // Gates the movement sound in Step, which is posted for the player alone, so rivals need no
  // value here.
  if (participant.IsPlayer) m_HasProgress = HasProgressed(participant);
  PiggyRaceParticipantView::Init(tierIndex, participant, tierWidth, margin);
}

// The tier index is compared as well because the fraction restarts in a new tier: going from tier
// 1 at 0.9 to tier 2 at 0.1 is progress although the fraction fell.
bool PiggyRaceParticipantViewAnimated::HasProgressed(const PiggyRaceParticipant& participant) {
  return participant.CurrentProgress.TierProgress > participant.PreviousProgress.TierProgress ||
         participant.CurrentProgress.TierIndex > participant.PreviousProgress.TierIndex;
}

// The participant is not needed: Init has already stored both factors, and Place reads those.
void PiggyRaceParticipantViewAnimated::SetInitialPosition(const PiggyRaceParticipant&) { Place(); }

void PiggyRaceParticipantViewAnimated::Place() { UpdatePosition(CalculateGlobalAnimationProgress() - static_cast<float>(m_TierIndex)); }

float PiggyRaceParticipantViewAnimated::CalculateGlobalAnimationProgress() const {
  return m_PreviousProgressFactor + (m_CurrentProgressFactor - m_PreviousProgressFactor) * m_AnimationFactor;
}

// Moves both ends of the slide to slot centres, s being the width of a slot as a fraction of a
// tier. Call it after Init, which sets the factors, and once per Init: it changes them in place,
// and the offsets of 0.2 would add up on a repeated call.
void PiggyRaceParticipantViewAnimated::QuantizeParticipantProgressFactor(float s) {
  // Written as a negation so that NaN is refused too; a width of 0 would turn the remainder, and
  // with it the position, into NaN.
  if (!(s > 0.0f)) {
    engine::log::Warning("Piggy race: a slot width of {} cannot place markers; they keep their progress", s);
  } else {
    // Drops the part beyond the slot's start, then adds half a slot. With s = 0.25, 2.6 falls in
    // the slot that starts at 2.5 and becomes 2.625, so all markers within one slot share one
    // place.
    auto centre = [s](float f) { return f - std::fmod(f, s) + s / 2.0f; };
    m_PreviousProgressFactor = centre(m_PreviousProgressFactor);
    m_CurrentProgressFactor = centre(m_CurrentProgressFactor);
  }
  const auto tier = static_cast<float>(m_TierIndex);
  // A marker that comes from a lower bar enters from beyond the left end; one that completes
  // this bar leaves past the right end, which pays the tier.
  if (m_PreviousProgressFactor - tier < 0.0f) m_PreviousProgressFactor -= 0.2f;
  // On the bar of tier 2 with slots of 0.25, a current factor of 3.1 is centred to 3.125 and then
  // moved to 3.325. The slide thus ends at 1.325 on this bar, beyond the 1.2 at which Step reports
  // the tier as completed.
  if (m_CurrentProgressFactor - tier >= 1.0f) {
    m_ShouldGiveTierPrize = true;
    m_CurrentProgressFactor += 0.2f;
  }
  // Init placed the marker from the unadjusted factors, so it is placed again at the new start.
  Place();
}

// Starts the slide over from the previous progress. Nothing moves here: Step first waits out the
// delay, then advances the factor from 0.
void PiggyRaceParticipantViewAnimated::Animate(float animationDuration, float animationDelay,
                                               std::function<void()> onTierCompleted) {
  m_OnTierCompleted = std::move(onTierCompleted);
  m_AnimationFactor = 0.0f;
  m_AnimationElapsed = 0.0f;
  // A negative duration means that no slide was asked for, so it is raised to 0. The slide then
  // counts as running and the next moving step jumps to its end.
  m_AnimationDuration = std::max(0.0f, animationDuration);
  m_DelayElapsed = 0.0f;
  m_AnimationDelay = animationDelay;
}

void PiggyRaceParticipantViewAnimated::Update() { Step(FrameTime(m_Time)); }

// Runs in two phases, the delay and then the slide, and calls the completion callback on the way
// once the marker is far enough past the right end.
void PiggyRaceParticipantViewAnimated::Step(float dt) {
  if (!IsAnimating()) return;
  // The delay takes whole frames, and the frame that uses it up does not move the marker. With a
  // delay of 0.1 and frames of 0.04, three frames wait and the fourth is the first to move; the
  // excess is not carried over.
  if (m_DelayElapsed < m_AnimationDelay) {
    m_DelayElapsed += dt;
    return;
  }
  const std::string name = GetGameObject().Name();
  if (m_Participant && m_Participant->IsPlayer && m_HasProgress) {
    m_MovementSoundDelayElapsed += dt;
    // Repeats the movement sound while the player's marker slides, at most once per frame. The
    // wait restarts from 0, so the spacing is the delay rounded up to whole frames.
    if (m_MovementSoundDelayElapsed > m_MovementSoundDelay) {
      m_Sounds.Post(m_PiggyRacePlayerIconMovementEvent, name);
      m_MovementSoundDelayElapsed = 0.0f;
    }
  }
  m_AnimationElapsed += dt;
  // The frame that passes the end is still processed, clamped to 1, so the marker lands exactly on
  // its goal: at a duration of 0.5, frames of 0.2 give 0.4, 0.8 and 1. A duration of 0 goes
  // straight to 1 without dividing.
  const float t = m_AnimationDuration > 0.0f ? std::clamp(m_AnimationElapsed / m_AnimationDuration, 0.0f, 1.0f) : 1.0f;
  m_AnimationFactor = m_MovementCurve.Evaluate(t);
  const float position = CalculateGlobalAnimationProgress() - static_cast<float>(m_TierIndex);
  UpdatePosition(position);
  // The marker stays beyond this threshold for the rest of the slide, so the flag is cleared
  // before the callback to pay the tier a single time.
  if (m_ShouldGiveTierPrize && position > 1.2f) {
    m_ShouldGiveTierPrize = false;
    if (m_OnTierCompleted) m_OnTierCompleted();
    if (m_Participant && m_Participant->IsPlayer) {
      m_Sounds.Post(m_PiggyRacePlayerHitBarEvent, name);
      m_Sounds.Post(m_PiggyRacePlayerIconMoveHigherEvent, name);
    } else {
      m_Sounds.Post(m_PiggyRaceOpponentCashSpawnEvent, name);
      m_Sounds.Post(m_PiggyRaceOpponentCashCountEvent, name);
    }
  }
}

// The text is rebuilt only when the number changes. If there is no label, the position is not
// recorded, so a later call with the same number still writes it once a label exists.
void PiggyRaceParticipantViewAnimated::SetPositionLabel(std::int32_t position) {
  engine::ui::Text* label = m_PositionLabel.Get();
  if (position == m_Position || !label) return;
  label->SetText(std::to_string(position));
  m_Position = position;
}

// Keeps a copy of the progress, not a pointer to the participant: Step replaces the copy from the
// progress source when there is one. Shown and target progress start equal, so the marker rests
// until the race moves on.
void PiggyRaceParticipantViewAutoUpdatePosition::Init(std::int32_t tierIndex, const PiggyRaceParticipant& participant,
                                                      float tierWidth, float margin) {
  m_Participant = participant.CurrentProgress;
  m_CurrentTierProgress = participant.CurrentProgress.TierProgress;
  m_ParticlePlaying = false;
  PiggyRaceParticipantView::Init(tierIndex, participant, tierWidth, margin);
}

// With false, Step returns at once and the marker stays where Init put it. The callback is stored
// either way.
void PiggyRaceParticipantViewAutoUpdatePosition::StartUpdating(bool shouldUpdateRealTime,
                                                               std::function<void()> animateTierCompletion) {
  m_UpdateInRealTime = shouldUpdateRealTime;
  m_OnTierCompletion = std::move(animateTierCompletion);
}

void PiggyRaceParticipantViewAutoUpdatePosition::Update() { Step(FrameTime(m_Time)); }

void PiggyRaceParticipantViewAutoUpdatePosition::Step(float dt) {
  if (!m_UpdateInRealTime) return;
  // Asked anew each frame, so the marker follows spending without any event. Without a source the
  // copy taken in Init remains the goal.
  if (m_ProgressSource) m_Participant = m_ProgressSource();
  const bool inThisTier = m_Participant.TierIndex == m_TierIndex;
  // Once the participant is in another tier, the goal lies past the right end, at 1.25, and the
  // longer smoothing time of 0.3 makes the exit gentler than ordinary progress.
  const float target = inThisTier ? m_Participant.TierProgress : 1.25f;
  const float before = m_CurrentTierProgress;
  // The velocity is kept in the member between frames, so a goal that changes midway bends the
  // movement instead of restarting it from rest.
  m_CurrentTierProgress = SmoothDamp(m_CurrentTierProgress, target, m_ProgressVelocity, inThisTier ? 0.1f : 0.3f, dt);
  UpdatePosition(m_CurrentTierProgress);
  // The trail starts with the first real movement, so a marker resting at its goal leaves no glow.
  // Its timer is set to 0 so that the first glow appears in this same frame.
  if (!m_MovedOnce && m_CurrentTierProgress != before) {
    m_MovedOnce = true;
    m_ParticlePlaying = true;
    m_UntilTrail = 0.0f;
  }
  engine::ParticleSystem* trail = m_UiParticle.Get();
  if (m_ParticlePlaying && trail && trail->IsActiveAndEnabled()) {
    // A glow left behind where the marker passes, one every trail interval.
    m_UntilTrail -= dt;
    // Emits at most one glow per frame, however long the frame was. Adding the interval instead of
    // resetting the timer keeps the average spacing even when frames do not line up with it.
    if (m_UntilTrail <= 0.0f) {
      m_UntilTrail += kTrailInterval;
      const engine::Vector2 at = engine::ui::EnsureRectTransform(GetGameObject()).WorldPosition();
      engine::ParticleSystem::EmitParams glow;
      glow.position = {at.x, at.y, 0.0f};
      glow.velocity = {0.0f, 40.0f, 0.0f};
      trail->Emit(glow, 1);
    }
  }
  // Smoothing closes in on 1.25 ever more slowly, so the tier counts as completed slightly
  // earlier, at 1.24.
  if (m_CurrentTierProgress >= 1.24f) {
    // Switched off before the callback, so later frames return early and the tier is completed
    // once.
    m_UpdateInRealTime = false;
    m_ParticlePlaying = false;
    m_Sounds.Post(m_PiggyRaceLevelUpEvent, GetGameObject().Name());
    // Copied first: completing the tier builds the next bar.
    std::function<void()> completed = m_OnTierCompletion;
    if (completed) completed();
  }
}

// Builds the object tree and fills the view's handles. The clock and the sounds are left to the
// caller: without a clock Update does not advance the slide, and without audio nothing is posted.
// Init must still be called to give the marker its place and avatar.
PiggyRaceParticipantViewAnimated* MakeAnimatedMarker(engine::GameObject& parent, bool isPlayer) {
  engine::GameObject& go = build::Rect(parent, isPlayer ? "PlayerMarker" : "RivalMarker", {60, 60}, {0, 0});
  auto* rect = go.GetComponent<engine::ui::RectTransform>();
  // Anchored to the middle of the parent's left edge, because UpdatePosition measures x from the
  // bar's left end.
  rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  auto& view = go.AddComponent<PiggyRaceParticipantViewAnimated>();
  view.m_RectTransform = engine::Handle<engine::ui::RectTransform>(rect);
  auto& avatar = build::Panel(go, "Avatar", {60, 60}, {0, 0});
  avatar.SetColor(isPlayer ? engine::Color{0.95f, 0.75f, 0.2f, 1} : engine::Color{0.6f, 0.65f, 0.8f, 1});
  view.m_ParticipantAvatar = engine::Handle<engine::ui::Image>(&avatar);
  // Built for rivals too; Init shows or hides it by the participant's IsPlayer, not by the
  // argument given here.
  engine::GameObject& markup = build::Rect(go, "PlayerMarkup", {70, 10}, {0, -40});
  markup.AddComponent<engine::ui::Image>().SetColor({1, 1, 1, 1});
  view.m_PlayerMarkup = engine::Handle<engine::GameObject>(&markup);
  view.m_PositionLabel = engine::Handle<engine::ui::Text>(&build::Label(go, "Position", "", {0, 45}, 28));
  return &view;
}

// Smaller than the animated marker, without a position label, and with a trail. As there, the
// caller supplies the clock and the sounds; MakeBar does so in its marker factory.
PiggyRaceParticipantViewAutoUpdatePosition* MakeLiveMarker(engine::GameObject& parent, bool isPlayer) {
  engine::GameObject& go = build::Rect(parent, isPlayer ? "PlayerMarker" : "RivalMarker", {50, 50}, {0, 0});
  auto* rect = go.GetComponent<engine::ui::RectTransform>();
  rect->SetAnchors({0.0f, 0.5f}, {0.0f, 0.5f});
  auto& view = go.AddComponent<PiggyRaceParticipantViewAutoUpdatePosition>();
  view.m_RectTransform = engine::Handle<engine::ui::RectTransform>(rect);
  auto& avatar = build::Panel(go, "Avatar", {50, 50}, {0, 0});
  avatar.SetColor(isPlayer ? engine::Color{0.95f, 0.75f, 0.2f, 1} : engine::Color{0.6f, 0.65f, 0.8f, 1});
  view.m_ParticipantAvatar = engine::Handle<engine::ui::Image>(&avatar);
  engine::GameObject& markup = build::Rect(go, "PlayerMarkup", {60, 8}, {0, -34});
  markup.AddComponent<engine::ui::Image>().SetColor({1, 1, 1, 1});
  view.m_PlayerMarkup = engine::Handle<engine::GameObject>(&markup);
  // Drawn before the avatar: the trail stays behind the marker.
  engine::GameObject& trailObject = build::Rect(go, "Trail", {0, 0}, {0, 0});
  trailObject.GetTransform().SetAsFirstSibling();
  auto& trail = trailObject.AddComponent<engine::ParticleSystem>();
  trail.startLifetime = 0.4f;
  trail.maxParticles = 32;
  trail.size = 24.0f;
  trail.color = {1.0f, 0.85f, 0.35f, 0.8f};
  // Step feeds the trail by hand through this handle, one particle at a time, at the marker's
  // world position.
  view.m_UiParticle = engine::Handle<engine::ParticleSystem>(&trail);
  return &view;
}

// ---- tier icon ----

void PiggyRaceTierIcon::Awake() { m_OriginalScale = GetTransform().LocalScale(); }

// Tier indices count from 0 while players see them from 1: index 0 shows as 1.
void PiggyRaceTierIcon::Init(std::int32_t tierIndex) {
  if (engine::ui::Text* label = m_TierLabel.Get()) label->SetText(std::to_string(tierIndex + 1));
}

std::string PiggyRaceTierIcon::Label() const {
  const engine::ui::Text* label = m_TierLabel.Get();
  return label ? label->GetText() : "";
}

// Stores the parameters and lets Step play them. The scale goes back to the one recorded in Awake
// first, so a bounce cut short cannot leave the icon enlarged or make the next one start from a
// wrong size.
void PiggyRaceTierIcon::AnimateTierCompletion(float growScale, float growDuration,
                                              const engine::anim::AnimationCurve& growCurve, float shrinkDuration,
                                              const engine::anim::AnimationCurve& shrinkCurve, float delay) {
  GetTransform().SetLocalScale(m_OriginalScale);
  m_Bouncing = true;
  m_Elapsed = 0.0f;
  m_GrowScale = growScale;
  m_GrowDuration = std::max(0.0f, growDuration);
  m_GrowCurve = growCurve;
  m_ShrinkDuration = std::max(0.0f, shrinkDuration);
  m_ShrinkCurve = shrinkCurve;
  m_Delay = std::max(0.0f, delay);
}

void PiggyRaceTierIcon::Update() { Step(FrameTime(m_Time)); }

// The time after the delay picks the phase. With growth to 1.2 in 0.05 s and shrinking in 0.15 s,
// a time of 0.1 is one third into the shrink, and a linear curve gives 1.2 - 0.2 / 3, about 1.13.
void PiggyRaceTierIcon::Step(float dt) {
  if (!m_Bouncing) return;
  m_Elapsed += dt;
  const float t = m_Elapsed - m_Delay;
  if (t < 0.0f) return;
  const float grown = m_GrowScale;
  float factor = 1.0f;
  // The strict comparison skips a phase of length 0, so neither division below can be by zero.
  if (t < m_GrowDuration) {
    factor = 1.0f + (grown - 1.0f) * m_GrowCurve.Evaluate(t / m_GrowDuration);
  } else if (t < m_GrowDuration + m_ShrinkDuration) {
    factor = grown + (1.0f - grown) * m_ShrinkCurve.Evaluate((t - m_GrowDuration) / m_ShrinkDuration);
  } else {
    // The factor is still 1 here, so the last frame restores exactly the original scale before the
    // bounce stops.
    m_Bouncing = false;
  }
  GetTransform().SetLocalScale({m_OriginalScale.x * factor, m_OriginalScale.y * factor, m_OriginalScale.z});
}

// ---- construction bar ----

void PiggyRaceConstructionSequenceTierProgressElement::Init(
    std::int32_t tierIndex, std::int32_t maxTierIndex, std::int32_t tierPrize, std::int32_t starsPrize,
    const std::vector<const PiggyRaceParticipant*>& participants, TierCompleted onTierCompleted,
    bool shouldUpdateRealTime) {
  // InitParticipant reads this flag, so it must be set before the base Init sets up the markers.
  m_ShouldUpdateRealTime = shouldUpdateRealTime;
  PiggyRaceTierProgressElement::Init(tierIndex, maxTierIndex, tierPrize, starsPrize, participants,
                                     std::move(onTierCompleted));
}

// The base call comes first because it sets the marker's tier, place and starting progress. The
// player's marker then gets the live source; rivals get none and are not updated, so they stay
// where they were placed.
void PiggyRaceConstructionSequenceTierProgressElement::InitParticipant(
    PiggyRaceParticipantViewAutoUpdatePosition& view, std::int32_t tierIndex, const PiggyRaceParticipant& participant,
    float tierWidth) {
  PiggyRaceTierProgressElement::InitParticipant(view, tierIndex, participant, tierWidth);
  if (participant.IsPlayer) view.m_ProgressSource = m_PlayerProgressSource;
  // The callback holds a handle and not the bar itself, and does nothing if the bar can no longer
  // be reached when the marker finishes.
  engine::Handle<PiggyRaceConstructionSequenceTierProgressElement> self(this);
  view.StartUpdating(participant.IsPlayer && m_ShouldUpdateRealTime, [self] {
    if (auto* bar = self.Get()) bar->AnimateTierCompletion();
  });
}

// ---- pot ----

void PiggyRaceBowl::Init(std::int32_t coinPrize, std::int32_t starPrize, std::int32_t totalExpectedCoinPrize,
                         bool showStarsCounter, std::function<void()> onBowlClicked) {
  // Current and target amounts start equal, so the opening amount appears at once instead of
  // counting up from 0.
  m_TargetCoinPrize = m_CurrentCoinPrize = static_cast<float>(coinPrize);
  m_TargetStarPrize = m_CurrentStarPrize = static_cast<float>(starPrize);
  if (totalExpectedCoinPrize < 1) {
    engine::log::Warning("Piggy race: an expected pot of {} coins cannot fill the bowl; 1 is used",
                         totalExpectedCoinPrize);
  }
  // RefreshBowl divides by this value, so it is kept at 1 or more and must be set before the call
  // below.
  m_TotalExpectedCoinPrize = std::max(1, totalExpectedCoinPrize);
  RefreshCoinLabel(coinPrize);
  // A duration of 0 shows the images at full size at once; later growth, asked for by Step, is
  // animated.
  RefreshBowl(coinPrize, 0.0f, 0.0f);
  // RefreshStarLabel does nothing while this is false, so it is set before the star label is
  // written.
  m_ShowStarCounter = showStarsCounter;
  if (engine::GameObject* stars = m_StarsCounterObject.Get()) stars->SetActive(showStarsCounter);
  RefreshStarLabel(starPrize);
  // Earlier handlers are cleared so that a repeated Init leaves a single one. Without a handler,
  // the button keeps what it has.
  if (onBowlClicked) {
    if (engine::ui::Button* button = m_OnBowlClicked.Get()) {
      button->onClick.Clear();
      button->onClick.Add(std::move(onBowlClicked));
    }
  }
}

// Called every frame while the amount runs, so the text is written only when its abbreviated form
// changes. Comparing with the value just before is enough: as long as no step is visible, the
// label still reads correctly. The initial -1 forces the first write.
void PiggyRaceBowl::RefreshCoinLabel(std::int32_t value) {
  if (value == m_ShownCoinPrize) return;
  const std::int32_t before = m_ShownCoinPrize;
  m_ShownCoinPrize = value;
  if (before >= 0 && !foundation::NumberAbbreviation::IsVisibleDifferent(before, value, 2)) return;
  if (engine::ui::Text* label = m_CoinCounterLabel.Get()) label->SetText(foundation::NumberAbbreviation::Abbreviate(value, 2));
}

// Works as the coin label does, but while the counter is hidden it neither writes nor records the
// value.
void PiggyRaceBowl::RefreshStarLabel(std::int32_t value) {
  if (!m_ShowStarCounter || value == m_ShownStarPrize) return;
  const std::int32_t before = m_ShownStarPrize;
  m_ShownStarPrize = value;
  if (before >= 0 && !foundation::NumberAbbreviation::IsVisibleDifferent(before, value, 2)) return;
  if (engine::ui::Text* label = m_StarsCounterLabel.Get()) label->SetText(foundation::NumberAbbreviation::Abbreviate(value, 2));
}

// Shows more coin images as the pot grows. With 500 of 1000 expected coins, a linear curve and 20
// images, the fill is 0.5 and 11 images are due.
void PiggyRaceBowl::RefreshBowl(std::int32_t value, float duration, float delay) {
  // An empty pot must show an empty bowl; without this return, BowlCoinImagesFor would still give
  // a tenth of the images, 2 of 20.
  if (value == 0) return;
  const float fill = m_BowlFillCurve.Evaluate(static_cast<float>(value) / static_cast<float>(m_TotalExpectedCoinPrize));
  const auto images = static_cast<std::int32_t>(m_BowlCoins.size());
  const std::int32_t target = BowlCoinImagesFor(fill, images);
  // Images already shown stay shown.
  for (std::int32_t i = m_BowlCoinsActive, k = 0; i < target; ++i, ++k) {
    if (duration <= 0.0f) {
      if (engine::ui::RectTransform* coin = m_BowlCoins[static_cast<std::size_t>(i)].Get()) {
        coin->GetTransform().SetLocalScale({1, 1, 1});
      }
    } else {
      // k counts the images added by this call, so the stagger starts at 0 each time: going from
      // 11 to 14 images with a delay of 0.05 gives waits of 0, 0.05 and 0.1.
      m_Growing.push_back({static_cast<std::size_t>(i), static_cast<float>(k) * delay, 0.0f, duration});
    }
  }
  // Queued images count as shown at once, or the next frame would queue them again. The maximum
  // keeps the count from falling when a smaller value comes in.
  m_BowlCoinsActive = std::max(m_BowlCoinsActive, target);
}

// Splits an amount into 15 equal emissions, 1/15 s apart: 150 coins arrive as 10 each, the last
// 14/15 s after the first. The shares are floats, so 100 coins are not cut down to 6 per emission.
// Pours add up, so a new one may start while another runs.
void PiggyRaceBowl::SpawnCoins(std::int32_t coins, std::int32_t stars, bool spawnStars) {
  m_Pours.push_back({static_cast<float>(coins) / kPourEmissions, false});
  if (spawnStars) m_Pours.push_back({static_cast<float>(stars) / kPourEmissions, true});
  Step(0.0f);  // the first emission of each pour is at once
}

// This method and the two after it pick the player's or the rivals' event and post it under the
// bowl's object name.
void PiggyRaceBowl::PlayCoinSpawnLoopSound(bool isPlayer) {
  m_Sounds.Post(isPlayer ? m_PiggyRaceCoinSpawnLoopEvent : m_OpponentPiggyRaceCoinSpawnLoopEvent, GetGameObject().Name());
}

void PiggyRaceBowl::StopCoinSpawnLoopSound(bool isPlayer) {
  m_Sounds.Post(isPlayer ? m_PiggyRaceCoinCountEndEvent : m_OpponentPiggyRaceCoinCountEndEvent, GetGameObject().Name());
}

void PiggyRaceBowl::PlayCoinCountSound(bool isPlayer) {
  m_Sounds.Post(isPlayer ? m_PiggyRaceCoinCountEvent : m_OpponentPiggyRaceCoinCountEvent, GetGameObject().Name());
}

void PiggyRaceBowl::Update() { Step(FrameTime(m_Time)); }

// Emissions come first and raise the target amounts; the shown amounts then glide towards the
// targets, and the labels and coin images follow the shown amounts. Last, the queued images grow.
void PiggyRaceBowl::Step(float dt) {
  for (Pour& pour : m_Pours) {
    pour.untilNext -= dt;
    // A loop, so a long frame makes up for missed emissions. Just after the first one the wait is
    // about 0.067; a frame of 0.15 takes it to -0.083, two emissions follow, and 0.05 remains.
    while (pour.untilNext <= 0.0f && pour.emitted < kPourEmissions) {
      ++pour.emitted;
      pour.untilNext += kPourInterval;
      if (pour.stars) {
        ++m_StarParticles;
        m_TargetStarPrize += pour.perEmission;
        Emit(m_StarsUIParticle.Get());
      } else {
        ++m_CoinParticles;
        m_TargetCoinPrize += pour.perEmission;
        Emit(m_CoinsUIParticle.Get());
      }
      m_Sounds.Post(m_PiggyRaceCoinCountEvent, GetGameObject().Name());
    }
  }
  // Finished pours are removed after the loop, which holds references into the vector. From then
  // on IsPouring is false, though the counters may still be catching up.
  std::erase_if(m_Pours, [](const Pour& p) { return p.emitted >= kPourEmissions; });
  // The zero step made by SpawnCoins is meant for emissions alone; smoothing and growth need time
  // to have passed.
  if (dt <= 0.0f) return;
  m_CurrentCoinPrize = SmoothDamp(m_CurrentCoinPrize, m_TargetCoinPrize, m_MovingCoinVelocity, 0.5f, dt);
  const std::int32_t coins = RoundHalfToEven(m_CurrentCoinPrize);
  RefreshCoinLabel(coins);
  // Uses the shown amount, not the target, so the bowl fills in step with its counter.
  RefreshBowl(coins, 0.2f, 0.05f);
  if (m_ShowStarCounter) {
    m_CurrentStarPrize = SmoothDamp(m_CurrentStarPrize, m_TargetStarPrize, m_MovingStarVelocity, 0.5f, dt);
    RefreshStarLabel(RoundHalfToEven(m_CurrentStarPrize));
  }
  for (CoinGrowth& growth : m_Growing) {
    growth.elapsed += dt;
    // Clamping at 0 holds an image at its starting size until its own delay is over. The duration
    // is above 0, since RefreshBowl queues no growth otherwise.
    const float t = std::clamp((growth.elapsed - growth.delay) / growth.duration, 0.0f, 1.0f);
    if (engine::ui::RectTransform* coin = m_BowlCoins[growth.image].Get()) {
      const float s = engine::anim::Evaluate(engine::anim::Ease::OutBounce, t);
      coin->GetTransform().SetLocalScale({s, s, 1});
    }
  }
  // Removed only after the scale for the end of the growth has been written above, so images
  // finish at full size.
  std::erase_if(m_Growing, [](const CoinGrowth& g) { return g.elapsed >= g.delay + g.duration; });
}

void PiggyRaceBowl::Emit(foundation::CounterFlight* particles) {
  // Without a working particle object the flight is skipped, but the amounts stay right: Step has
  // already raised the target.
  if (!particles || !particles->IsActiveAndEnabled()) return;
  // One particle from the bowl's first coin; the counter follows the pour, not the landings.
  engine::GameObject* from = m_BowlCoins.empty() || !m_BowlCoins.front().Get() ? &GetGameObject()
                                                                                : &m_BowlCoins.front()->GetGameObject();
  const engine::Vector2 start = engine::ui::EnsureRectTransform(*from).WorldPosition();
  particles->Fly({start.x, start.y, 0.0f}, 1, {}, {}, 1);
}

std::string PiggyRaceBowl::CoinText() const {
  const engine::ui::Text* label = m_CoinCounterLabel.Get();
  return label ? label->GetText() : "";
}

std::string PiggyRaceBowl::StarText() const {
  const engine::ui::Text* label = m_StarsCounterLabel.Get();
  return label ? label->GetText() : "";
}

// Builds the bowl with its coin images hidden; Init must follow to fill it and set the labels. The
// clock and the sounds are for the caller to set.
PiggyRaceBowl& MakeBowl(engine::GameObject& parent, engine::Vector2 position, int coinImages) {
  engine::GameObject& go = build::Rect(parent, "Bowl", {420, 300}, position);
  auto& bowl = go.AddComponent<PiggyRaceBowl>();
  auto& button = build::LabelledButton(go, "BowlButton", "", {0, 0}, {420, 300});
  bowl.m_OnBowlClicked = engine::Handle<engine::ui::Button>(&button);
  for (int i = 0; i < coinImages; ++i) {
    // Images stand five to a row, 75 apart, with each row 30 higher: index 7 is the third in the
    // second row, at x 0 and y -60. The order in the vector is the filling order, so the bottom
    // row fills first.
    const float x = -150.0f + 300.0f * static_cast<float>(i % 5) / 4.0f;
    const float y = -90.0f + 30.0f * static_cast<float>(i / 5);
    auto& coin = build::Panel(go, "Coin" + std::to_string(i), {50, 50}, {x, y});
    coin.SetColor({1.0f, 0.82f, 0.2f, 1});
    auto* rect = coin.GetGameObject().GetComponent<engine::ui::RectTransform>();
    // Scale 0 hides the image until RefreshBowl shows it or starts its growth.
    rect->GetTransform().SetLocalScale({0, 0, 1});
    bowl.m_BowlCoins.emplace_back(rect);
  }
  bowl.m_CoinCounterLabel = engine::Handle<engine::ui::Text>(&build::Label(go, "Coins", "", {0, 120}, 56));
  engine::GameObject& stars = build::Rect(go, "StarsCounter", {200, 80}, {0, 185});
  bowl.m_StarsCounterLabel = engine::Handle<engine::ui::Text>(&build::Label(stars, "Stars", "", {0, 0}, 44));
  bowl.m_StarsCounterObject = engine::Handle<engine::GameObject>(&stars);
  // Drawn over the bowl: the coins fly up to the coin counter, the stars to the star counter.
  auto particles = [&go](const char* name, const char* sprite, engine::ui::Text& counter) {
    auto& flight = build::Rect(go, name, {0, 0}, {0, 0}).AddComponent<foundation::CounterFlight>();
    flight.m_Sprite = sprite;
    flight.m_Size = 40.0f;
    flight.m_FlightSeconds = 0.45f;
    flight.m_Target = &counter.GetTransform();
    return engine::Handle<foundation::CounterFlight>(&flight);
  };
  // Both labels must exist by now, since each flight aims at the transform of its counter.
  bowl.m_CoinsUIParticle = particles("CoinsParticles", "coin", *bowl.m_CoinCounterLabel);
  bowl.m_StarsUIParticle = particles("StarsParticles", "star", *bowl.m_StarsCounterLabel);
  return bowl;
}

// ---- progress widget ----

bool PiggyRaceProgressWidget::ShouldShowWidget() const {
  // An unclaimed reward keeps the widget visible even when the player is not on the event; without
  // a manager it stays hidden.
  return m_PiggyRaceManager && (m_PiggyRaceManager->IsPlayerOnEvent() || m_PiggyRaceManager->ExistNonClaimedReward());
}

// Subscribes to joining and to the button, and keeps the tokens for OnDestroy. Call it once: a
// second call would overwrite the tokens, and the first subscriptions could no longer be removed.
void PiggyRaceProgressWidget::Init() {
  if (!m_PiggyRaceManager) return;
  engine::Handle<PiggyRaceProgressWidget> self(this);
  m_JoinedToken = m_PiggyRaceManager->OnPlayerJoinedEvent.Add([self] {
    if (auto* widget = self.Get()) widget->Show();
  });
  if (engine::ui::Button* button = m_WidgetButton.Get()) {
    m_ClickToken = button->onClick.Add([self] {
      auto* widget = self.Get();
      if (!widget || !widget->m_UiFrame) return;
      engine::log::Info("Piggy race: the progress widget opens the status popup");
      widget->OpenStatusPopup();
    });
  }
}

void PiggyRaceProgressWidget::OpenStatusPopup() {
  if (m_UiFrame) m_UiFrame->Open<PiggyRaceStatusPopup>();
}

// A token of 0 means not subscribed, which covers a widget whose Init returned early. Clearing the
// tokens makes a second call do nothing.
void PiggyRaceProgressWidget::OnDestroy() {
  if (m_PiggyRaceManager && m_JoinedToken) m_PiggyRaceManager->OnPlayerJoinedEvent.Remove(m_JoinedToken);
  if (engine::ui::Button* button = m_WidgetButton.Get(); button && m_ClickToken) button->onClick.Remove(m_ClickToken);
  m_JoinedToken = m_ClickToken = 0;
}

// ---- construction track ----

void PiggyRaceProgressWidgetAnimation::OnEnable() {
  IPiggyRaceEventManager* manager = m_PiggyRaceManager;
  // The track stays unbuilt unless a real, initialised manager has the player in the race.
  if (!manager || !m_ManagerIsReal || !manager->IsInitialized() || !manager->IsPlayerOnEvent()) return;
  // The tiers and markers point into this copy, so it must be filled before SetUp and keep its
  // size afterwards.
  m_Participants = manager->Participants();
  SetUp(manager->PlayerTierIndex());
  // Without a backend there is nothing to sync: the track is ready, and OnDisable will find no
  // subscriptions to remove.
  if (!manager->UseBackend()) return;
  if (engine::GameObject* offline = m_OfflineIndicator.Get()) offline->SetActive(false);
  manager->TrySyncRace();
  engine::Handle<PiggyRaceProgressWidgetAnimation> self(this);
  m_SyncFailToken = manager->OnSyncFail.Add([self] {
    if (auto* track = self.Get()) {
      if (engine::GameObject* offline = track->m_OfflineIndicator.Get()) offline->SetActive(true);
    }
  });
  // The bars are not touched here. The player's marker reads PlayerProgress each frame and picks
  // up the refreshed record by itself.
  m_SyncCompleteToken = manager->OnSyncComplete.Add([self] {
    if (auto* track = self.Get()) track->m_PiggyRaceManager->UpdateParticipants();
  });
  m_Subscribed = true;
}

// The flag is set only after both subscriptions were made, so an enable that stopped early leaves
// nothing to undo.
void PiggyRaceProgressWidgetAnimation::OnDisable() {
  if (!m_Subscribed || !m_PiggyRaceManager) return;
  m_PiggyRaceManager->OnSyncFail.Remove(m_SyncFailToken);
  m_PiggyRaceManager->OnSyncComplete.Remove(m_SyncCompleteToken);
  m_Subscribed = false;
}

bool PiggyRaceProgressWidgetAnimation::IsOfflineShown() const {
  const engine::GameObject* offline = m_OfflineIndicator.Get();
  return offline && offline->ActiveSelf();
}

// Reads the manager's current list, because the copy taken in OnEnable does not follow the race.
// That copy's player is the fallback, and default progress the last resort.
PiggyRaceParticipantProgress PiggyRaceProgressWidgetAnimation::PlayerProgress() const {
  if (m_PiggyRaceManager && m_ManagerIsReal) {
    for (const PiggyRaceParticipant& p : m_PiggyRaceManager->Participants()) {
      if (p.IsPlayer) return p.CurrentProgress;
    }
  }
  return m_PlayerParticipant ? m_PlayerParticipant->CurrentProgress : PiggyRaceParticipantProgress{};
}

// Groups participants by tier from the lowest shown one upwards. With lowest tier 2 and
// participants at 2, 4 and 1, the tiers are 2, 3 and 4: tier 3 is empty and the one at 1 is left
// out.
void PiggyRaceProgressWidgetAnimation::SetUp(std::int32_t lowestTier) {
  m_Tiers.clear();
  m_PlayerParticipant = nullptr;
  for (PiggyRaceParticipant& p : m_Participants) {
    if (p.IsPlayer) m_PlayerParticipant = &p;
    const std::int32_t tier = p.CurrentProgress.TierIndex;
    if (tier < lowestTier) continue;
    // Gaps are filled so that the entry at index i is tier lowestTier + i; the lookup below and
    // OnTierCompleted rely on that.
    while (static_cast<std::int32_t>(m_Tiers.size()) <= tier - lowestTier) {
      m_Tiers.push_back({lowestTier + static_cast<std::int32_t>(m_Tiers.size()), {}});
    }
    m_Tiers[static_cast<std::size_t>(tier - lowestTier)].Participants.push_back(&p);
  }
  engine::GameObject* root = m_TiersRoot.Get();
  if (!root) return;
  for (std::size_t i = 0; i < root->ChildCount(); ++i) engine::Destroy(*root->GetChild(i));
  // Completed tiers have slid the root downwards, so a rebuilt track starts again from 0.
  if (auto* rect = root->GetComponent<engine::ui::RectTransform>()) rect->SetAnchoredPosition({0, 0});
  m_TierElements.clear();
  m_SlideElapsed = -1.0f;
  // MakeBar needs an entry even when no participant stands at or above the lowest tier.
  if (m_Tiers.empty()) m_Tiers.push_back({lowestTier, {}});
  // Only the lowest bar is built now; OnTierCompleted builds a further one when the player gets
  // there.
  MakeBar(0);
}

// Builds the bar for entry d of m_Tiers. The entry and the tiers' root must exist; both callers
// see to that first.
PiggyRaceConstructionSequenceTierProgressElement& PiggyRaceProgressWidgetAnimation::MakeBar(std::size_t d) {
  const Tier& tier = m_Tiers[d];
  auto& bar = MakeTierBar<PiggyRaceConstructionSequenceTierProgressElement>(
      *m_TiersRoot.Get(), "Tier" + std::to_string(tier.TierIndex), m_TierWidth, m_TierHeight, 3);
  if (auto* rect = bar.GetGameObject().GetComponent<engine::ui::RectTransform>()) {
    // Bars stack upwards by index: at a height of 120, entry 2 sits at 240 and comes into view
    // when the root has slid down by as much.
    rect->SetAnchoredPosition({0, m_TierHeight * static_cast<float>(d)});
  }
  const engine::Time* time = m_Time;
  PiggyRaceSounds sounds = m_Sounds;
  // The factory and the progress source are set before bar.Init, which needs them for the markers.
  // Clock and sounds are captured by value, so making a marker does not depend on the track.
  bar.m_MakeMarker = [time, sounds](engine::GameObject& parent, bool isPlayer) {
    auto* marker = MakeLiveMarker(parent, isPlayer);
    marker->m_Time = time;
    marker->m_Sounds = sounds;
    return marker;
  };
  for (const auto& icon : bar.m_PiggyRaceTierIcons) {
    if (PiggyRaceTierIcon* i = icon.Get()) i->m_Time = time;
  }
  engine::Handle<PiggyRaceProgressWidgetAnimation> self(this);
  bar.m_PlayerProgressSource = [self] {
    auto* track = self.Get();
    return track ? track->PlayerProgress() : PiggyRaceParticipantProgress{};
  };
  const std::int32_t highest = m_Tiers.back().TierIndex;
  IPiggyRaceEventManager* manager = m_ManagerIsReal ? m_PiggyRaceManager : nullptr;
  // Without a real manager the prizes are 0, and the bar still works as a display.
  bar.Init(tier.TierIndex, highest, manager ? manager->GetCoinsAddedForTier(tier.TierIndex) : 0,
           manager ? manager->GetStarsAddedForTier(tier.TierIndex) : 0, tier.Participants,
           [self](std::int32_t, std::int32_t) {
             if (auto* track = self.Get()) track->OnTierCompleted();
           },
           m_ShouldUpdateRealTime);
  m_TierElements.emplace_back(&bar);
  return bar;
}

// Reached from the player's marker through the bar's completion. It adds the next bar above and
// starts the slide that brings it into view; passed tiers stay in the list.
void PiggyRaceProgressWidgetAnimation::OnTierCompleted() {
  if (m_Tiers.empty() || !m_TiersRoot.Get()) return;
  const std::int32_t first = m_Tiers.front().TierIndex;
  const PiggyRaceParticipantProgress now = PlayerProgress();
  // Counted from the first tier of the track, not the last completed one. Starting at tier 2,
  // reaching 3 gives 1 and reaching 4 gives 2. The minimum of 1 keeps the new bar from landing on
  // the first one.
  const std::int32_t d = std::max(1, now.TierIndex - first);
  while (static_cast<std::int32_t>(m_Tiers.size()) <= d) {
    m_Tiers.push_back({first + static_cast<std::int32_t>(m_Tiers.size()), {}});
  }
  // The player's marker on the new bar starts where the player stands now.
  if (m_PlayerParticipant) m_PlayerParticipant->CurrentProgress = now;
  if (m_PlayerParticipant) m_Tiers[static_cast<std::size_t>(d)].Participants.push_back(m_PlayerParticipant);
  MakeBar(static_cast<std::size_t>(d));
  auto* rect = m_TiersRoot->GetComponent<engine::ui::RectTransform>();
  m_SlideFrom = rect ? rect->AnchoredPosition().y : 0.0f;
  // Each completion lowers the root by one bar height from where it stands: at 120, the first goes
  // from 0 to -120 and the next to -240.
  m_SlideTo = m_SlideFrom - m_TierHeight;
  m_SlideElapsed = 0.0f;
  // The index is logged plus one, to match the number on the tier's icon.
  engine::log::Info("Piggy race: the construction track moves on to tier {}", first + d + 1);
}

void PiggyRaceProgressWidgetAnimation::Update() { Step(FrameTime(m_Time)); }

void PiggyRaceProgressWidgetAnimation::Step(float dt) {
  // A negative time marks that no slide is running.
  if (m_SlideElapsed < 0.0f) return;
  m_SlideElapsed += dt;
  // The lower bound avoids dividing by zero when the duration is set to 0; the slide then ends
  // within about one frame.
  const float duration = std::max(0.0001f, m_TierProgressAnimationDuration);
  const float t = std::clamp(m_SlideElapsed / duration, 0.0f, 1.0f);
  if (auto* rect = m_TiersRoot.Get() ? m_TiersRoot->GetComponent<engine::ui::RectTransform>() : nullptr) {
    rect->SetAnchoredPosition({rect->AnchoredPosition().x,
                               m_SlideFrom + (m_SlideTo - m_SlideFrom) * m_TierProgressAnimationCurve.Evaluate(t)});
  }
  // Ends the slide after the final position was written, so the root rests at the curve's end
  // value.
  if (t >= 1.0f) m_SlideElapsed = -1.0f;
}

}  // namespace events
