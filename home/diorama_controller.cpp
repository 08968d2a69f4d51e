/*
 * Draws a base as a row of segments whose buildings fill up, carry a progress HUD, show damage and
 * get repaired. Calls pass from the base to a segment controller, which keeps the latest factor
 * and hands the work to its visual segment. There, progress has two values: the target is set at
 * once, and Update moves the drawn value towards it while a refresh is running. A build therefore
 * starts the refresh, raises the target as resources land, then stops the refresh, and the waiting
 * routines watch the drawn value. Without a tween manager, changes that would be animated are
 * applied directly or left out.
 */
#include "home/diorama_controller.h"

#include <algorithm>
#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/transform_tweens.h"
#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "game/screens/i_camera_manager.h"
#include "home/building_progress_controller.h"
#include "home/diorama_animation_sequence_controller.h"
#include "home/diorama_pvp_flag.h"
#include "home/i_diorama_progress.h"
#include "level/i_true_pvp_manager.h"

namespace home {

using engine::Vector3;
namespace anim = engine::anim;

// ---- DioramaVisualSegment -------------------------------------------------------------------

void DioramaVisualSegment::Inject(engine::di::Container& c) {
  // A dependency that was set beforehand is kept. Each one may stay null, and the code using it
  // has a path for that.
  if (!m_CameraManager) m_CameraManager = c.TryResolve<game::ICameraManager>();
  if (!m_TruePvpManager) m_TruePvpManager = c.TryResolve<level::ITruePvpManager>();
  if (!m_Tweens) m_Tweens = c.TryResolve<anim::TweenManager>();
}

void DioramaVisualSegment::Awake() {
  // ShowHud acts only from a scale of exactly zero, so the HUD has to start there.
  m_HudScale = 0.0f;
  // Flags stand only where the base's attacks put them.
  if (engine::Transform* main = m_MainHolder.Get()) {
    for (DioramaPvpFlag* flag : main->GetGameObject().GetComponentsInChildren<DioramaPvpFlag>(true)) {
      flag->GetGameObject().SetActive(false);
    }
  }
}

// The HUD tweens and the hop call back into this object through captured pointers, so they must be
// gone before it is. The HUD tweens are found by the address of m_HudScale, which serves as their
// target.
void DioramaVisualSegment::OnDestroy() {
  if (!m_Tweens) return;
  m_Tweens->Kill(&m_HudScale);
  if (engine::Transform* b = BuildingTransform()) m_Tweens->Kill(b);
  if (engine::Transform* m = BuildingMeshTransform()) m_Tweens->Kill(m);
}

engine::Transform* DioramaVisualSegment::BuildingTransform() const {
  BuildingProgressController* fill = m_BuildingFillProgress.Get();
  return fill ? fill->GetMeshParent() : nullptr;
}

// The mesh is the first child of the building transform. The jump moves and stretches the parent
// while the punch, the repair shake and the hiding act on this child, so the two kinds of motion
// don't write to the same transform.
engine::Transform* DioramaVisualSegment::BuildingMeshTransform() const {
  engine::Transform* b = BuildingTransform();
  return b && b->ChildCount() > 0 ? b->GetChild(0) : nullptr;
}

float DioramaVisualSegment::FillAmount() const {
  BuildingProgressController* fill = m_BuildingFillProgress.Get();
  return fill ? fill->fillAmount : currentProgress;
}

bool DioramaVisualSegment::IsFlat() const {
  BuildingProgressController* fill = m_BuildingFillProgress.Get();
  return fill && fill->IsFlat();
}

// Follows the first child down three levels and aims there. If any level is missing, the segment's
// own position is used instead; the offset is added in both cases.
Vector3 DioramaVisualSegment::ParticleTargetPosition() const {
  engine::Transform& t = GetTransform();
  engine::Transform* a = t.ChildCount() > 0 ? t.GetChild(0) : nullptr;
  engine::Transform* b = a && a->ChildCount() > 0 ? a->GetChild(0) : nullptr;
  engine::Transform* c = b && b->ChildCount() > 0 ? b->GetChild(0) : nullptr;
  return (c ? c->Position() : t.Position()) + m_particleTargetOffset;
}

void DioramaVisualSegment::InitProgress(float progress, int remainingResources, bool isDamaged,
                                        bool shouldShowHud, bool shouldAnimate) {
  // Setting both values together leaves Update no distance to cover, so the progress appears
  // without a fill animation.
  currentProgress = targetProgress = progress;
  m_RemainingResources = remainingResources;
  SetHudText();
  BuildingProgressController* fill = m_BuildingFillProgress.Get();
  if (fill) fill->fillAmount = progress;
  // Only an exact zero counts as not started: the building goes flat and its surroundings get the
  // locked material. A factor as small as 0.01 already shows a building in progress.
  if (progress != 0.0f) {
    if (fill) fill->ChangeToProgress(progress);
    SetActiveSurroundings(shouldAnimate);
  } else {
    if (fill) fill->ChangeToFlat();
    SetLockedSurroundings();
  }
  // The HUD belongs to a partly built segment; at 0 and at 1 it is hidden even when the caller
  // asks for it.
  if (shouldShowHud && progress > 0.0f && progress < 1.0f) {
    PlaceHud();
    ShowHud(shouldAnimate);
    SetHudText();
  } else {
    HideHud(shouldAnimate);
  }
  ShowDamage(isDamaged);
}

void DioramaVisualSegment::SetLockedSurroundings() {
  for (engine::Transform* holder : {m_DynamicsHolder.Get(), m_StaticsHolder.Get()}) {
    if (!holder) continue;
    for (std::size_t i = 0; i < holder->ChildCount(); ++i) {
      if (auto* r = holder->GetChild(i)->GetGameObject().GetComponent<MeshRenderer>()) {
        r->m_Material = m_MatLocked;
      }
    }
  }
  m_SurroundingsActive = false;
}

// Gives the surroundings their active material. When animated, the dynamic children also pop up
// from zero scale and the building jumps; the static ones only change material.
void DioramaVisualSegment::SetActiveSurroundings(bool animate) {
  if (engine::Transform* dynamics = m_DynamicsHolder.Get()) {
    for (std::size_t i = 0; i < dynamics->ChildCount(); ++i) {
      engine::Transform* child = dynamics->GetChild(i);
      if (animate && m_Tweens) {
        const Vector3 scale = child->LocalScale();
        m_Tweens->Kill(child, true);
        child->SetLocalScale(Vector3::Zero());
        // With ordered delays the children pop one after another: at a popup delay of 0.1, the
        // first starts after 0.1 s and the third after 0.3 s. Otherwise they all start after 0.1
        // s.
        const float delay = m_suroundOrderedDelay
                                ? m_surroundsPopupDelay * static_cast<float>(i + 1)
                                : m_surroundsPopupDelay;
        // Varies the pop between children: a draw of -1 gives 0.5 s, 0 gives 0.75 s and 1 gives 1
        // s.
        const float duration = 0.5f + 0.5f * (m_Tweens->Random11() * 0.5f + 0.5f);
        anim::DOScale(*m_Tweens, *child, scale, duration)
            .SetEase(anim::Ease::OutBounce)
            .SetDelay(delay);
      }
      if (auto* r = child->GetGameObject().GetComponent<MeshRenderer>()) r->m_Material = m_MatActive;
    }
  }
  if (engine::Transform* statics = m_StaticsHolder.Get()) {
    for (std::size_t i = 0; i < statics->ChildCount(); ++i) {
      if (auto* r = statics->GetChild(i)->GetGameObject().GetComponent<MeshRenderer>()) {
        r->m_Material = m_MatActive;
      }
    }
  }
  m_SurroundingsActive = true;
  if (animate) BuildingJump();
}

void DioramaVisualSegment::BuildingJump() {
  engine::Transform* building = BuildingTransform();
  if (!building || !m_Tweens) return;
  // One hop up and back to its own place, stretched upwards on the way.
  const Vector3 rest = building->LocalPosition();
  const Vector3 scale = building->LocalScale();
  m_Tweens->Kill(building, true);
  anim::Tween& hop =
      m_Tweens->VirtualFloat(0.0f, 1.0f, m_buildingJumpDuration, [building, rest, this](float t) {
        // The parabola 4t(1 - t) is 0 at both ends and 1 in the middle, so the hop is at 0.75 of
        // its height at t = 0.25 and at full height at t = 0.5.
        building->SetLocalPosition(rest + Vector3{0.0f, m_buildingJumpHeight * 4.0f * t * (1.0f - t), 0.0f});
      });
  // A virtual tween has no transform of its own; naming the building as its target lets a Kill on
  // the building stop the hop too.
  hop.SetTarget(building);
  hop.OnComplete([building, rest] { building->SetLocalPosition(rest); });
  // Two yoyo loops of half the jump's duration stretch the building up to the peak and back by the
  // landing, so both tweens end together.
  anim::DOScale(*m_Tweens, *building, Vector3{scale.x, scale.y * m_buildingStretchPower, scale.z},
                m_buildingJumpDuration * 0.5f)
      .SetLoops(2, anim::LoopType::Yoyo);
}

// Projects a point above the building to the screen and drops the depth. Without a camera manager
// the world position is used as it is.
void DioramaVisualSegment::PlaceHud() {
  BuildingProgressController* fill = m_BuildingFillProgress.Get();
  const Vector3 world = (fill ? fill->GetFollowHeightPosition() : GetTransform().Position()) + m_hudOffset;
  Vector3 screen = m_CameraManager ? m_CameraManager->WorldToScreenPoint(world) : world;
  screen.z = 0.0f;
  m_HudScreenPosition = screen;
}

// Pops the HUD in, but only from a scale of exactly zero, so a HUD already on screen is left
// alone. While isAppearing is set, ApplyProgress leaves the scale to this tween.
void DioramaVisualSegment::ShowHud(bool animate) {
  if (m_HudScale != 0.0f) return;
  if (m_Tweens) m_Tweens->Kill(&m_HudScale);
  m_HudScale = 0.0f;
  isAppearing = true;
  if (animate && m_Tweens) {
    m_Tweens
        ->To<float>([this] { return m_HudScale; }, [this](const float& v) { m_HudScale = v; },
                    currentHudScale, m_HudScaleIntroDuration)
        .SetEase(anim::Ease::OutBounce)
        .SetTarget(&m_HudScale)
        .OnComplete([this] { isAppearing = false; });
  } else {
    m_HudScale = currentHudScale;
    isAppearing = false;
  }
}

void DioramaVisualSegment::HideHud(bool animate) {
  // The isAppearing test catches a pop-in that has been started but has not yet left zero scale.
  if (!(m_HudScale > 0.0f || isAppearing)) return;
  if (m_Tweens) m_Tweens->Kill(&m_HudScale);
  // Cleared by hand because the pop-in that would have cleared it at its end has just been killed;
  // left set, it would keep ApplyProgress from punching.
  isAppearing = false;
  if (animate && m_Tweens) {
    m_Tweens
        ->To<float>([this] { return m_HudScale; }, [this](const float& v) { m_HudScale = v; }, 0.0f,
                    m_HudScaleOutroDuration)
        .SetEase(anim::Ease::InBack)
        .SetTarget(&m_HudScale);
  } else {
    m_HudScale = 0.0f;
  }
}

void DioramaVisualSegment::Update() {
  const float dt = GetTime().DeltaTime();
  PoseRepairShake();
  if (isProgressing) {
    // The fill gathers speed: with an acceleration of 0.2 and a maximum of 1.0, the velocity is
    // 0.2 after one second and reaches its limit after five.
    velocity = std::clamp(velocity + acceleration * dt, 0.0f, maxSpeed);
    // Clamping to the target lets the fill land on it exactly, which the epsilon comparisons in
    // the waiting routines rely on. It needs a target that isn't negative.
    currentProgress = std::clamp(currentProgress + velocity * dt, 0.0f, targetProgress);
    if (BuildingProgressController* fill = m_BuildingFillProgress.Get()) fill->setFill(currentProgress);
    SetHudText();
    // The HUD grows with the building but stays readable: progress 0.3 gives a scale of 0.7, and
    // 0.85 gives 0.85.
    currentHudScale = std::clamp(currentProgress, 0.7f, 1.0f);
  }
  // A lower target is shown at once.
  if (currentProgress > targetProgress) {
    currentProgress = targetProgress;
    if (BuildingProgressController* fill = m_BuildingFillProgress.Get()) fill->setFill(currentProgress);
  }
  // The screen position is worked out again each frame, since the camera may move under a partly
  // built segment.
  if (currentProgress > 0.0f && currentProgress < 1.0f) PlaceHud();
}

bool DioramaVisualSegment::IsBuildingTweening() const {
  engine::Transform* mesh = BuildingMeshTransform();
  return m_Tweens && mesh && m_Tweens->IsTweening(mesh);
}

// Sets the new goal and gives the HUD and the building a punch. The drawn fill isn't touched here;
// Update brings it up to the target while a refresh is running.
void DioramaVisualSegment::ApplyProgress(float progress, int remainingResources) {
  targetProgress = progress;
  m_RemainingResources = remainingResources;
  // The target and the remaining amount are already stored, so leaving here skips only the
  // punches.
  if (isAppearing || !m_Tweens) return;
  m_Tweens->Kill(&m_HudScale);
  // Each punch starts from the settled scale. Starting from wherever the killed one stopped would
  // let quick landings shift the HUD's size.
  m_HudScale = currentHudScale;
  const float t = std::clamp(currentProgress, 0.0f, 1.0f);
  if (m_ShakeScalePower != 0.0f) {
    // The counter's punch, kept on its own value so that the scale it settles on stays.
    const float power = m_ShakeScalePower * currentProgress;
    m_Tweens->Punch<float>([this] { return m_HudScale; }, [this](const float& v) { m_HudScale = v; },
                           power, m_ShakeDuration, 1, 0.0f)
        .SetEase(anim::Ease::InOutSine)
        .SetTarget(&m_HudScale);
  }
  engine::Transform* mesh = BuildingMeshTransform();
  // A mesh that is still being tweened is left to finish, so frequent landings don't pile punches
  // on top of each other.
  if (mesh && !IsBuildingTweening()) {
    // Power and duration run from x at an empty building to y at a full one; with a range of 0.1
    // to 0.3, half built gives 0.2.
    const float p = m_BuildingShakeScalePower.x + (m_BuildingShakeScalePower.y - m_BuildingShakeScalePower.x) * t;
    const float d = m_BuildingShakeDuration.x + (m_BuildingShakeDuration.y - m_BuildingShakeDuration.x) * t;
    // On a mesh mirrored by a negative x scale the punch is negated as well, so that x still grows
    // outwards.
    const float sign = mesh->LocalScale().x < 0.0f ? -1.0f : 1.0f;
    anim::DOPunchScale(*m_Tweens, *mesh, Vector3{p * sign, 0.0f, p * sign}, d, 1, 0.0f)
        .SetEase(anim::Ease::OutBounce)
        .SetLoops(2, anim::LoopType::Yoyo);
  }
}

// Lets Update start moving the fill. A segment that is still flat is first switched to its
// building form, with its surroundings popping up, as there would otherwise be no building to
// fill.
void DioramaVisualSegment::StartRefresh() {
  BuildingProgressController* fill = m_BuildingFillProgress.Get();
  if (fill && fill->IsFlat()) {
    fill->ChangeToProgress(currentProgress);
    SetActiveSurroundings(true);
  }
  PlaceHud();
  ShowHud(true);
  isProgressing = true;
  m_InProgressEffect = true;
}

void DioramaVisualSegment::StopProgress() {
  m_InProgressEffect = false;
  isProgressing = false;
  // If the target is full, the drawn value snaps to 1 even if the fill was still behind, which
  // also satisfies CompleteSegmentWithDelay. Any other target leaves the fill where it stands
  // until the next refresh.
  if (std::fabs(targetProgress - 1.0f) <= kEpsilon) {
    currentProgress = 1.0f;
    if (BuildingProgressController* fill = m_BuildingFillProgress.Get()) fill->setFill(1.0f);
    HideHud(true);
  }
}

// Waits for the drawn fill rather than the target, then holds the full HUD for the hide delay. The
// last wait covers the HUD's outro, so the caller goes on once that time has passed.
engine::Routine DioramaVisualSegment::CompleteSegmentWithDelay() {
  co_await engine::WaitUntil{[this] { return std::fabs(currentProgress - 1.0f) <= kEpsilon; }};
  co_await engine::WaitForSeconds{m_HideHudDelay};
  ++m_CompletionEffectsPlayed;
  m_InProgressEffect = false;
  HideHud(true);
  co_await engine::WaitForSeconds{m_HudScaleOutroDuration};
}

// Only watches the drawn value and moves nothing. Something else has to bring it there, normally a
// target set by ApplyProgress with the refresh running; otherwise the wait goes on.
engine::Routine DioramaVisualSegment::WaitForProgressAnimation(float progress) {
  if (std::fabs(currentProgress - progress) <= kEpsilon) co_return;
  co_await engine::WaitUntil{
      [this, progress] { return std::fabs(currentProgress - progress) <= kEpsilon; }};
}

// Sparks rise around the building and fade out while it jumps back to health.
void DioramaVisualSegment::PlayRepairEffect() {
  engine::GameObject* fx = m_RepairBuildingParticle.Get();
  engine::ParticleSystem* sparks = fx ? fx->GetComponent<engine::ParticleSystem>() : nullptr;
  if (!sparks) return;
  fx->SetActive(true);
  const engine::Transform* building = BuildingTransform();
  const Vector3 centre = building ? building->Position() : fx->GetTransform().Position();
  constexpr float kTau = 6.2831853f;
  for (int i = 0; i < kRepairSparks; ++i) {
    // Spreads the sparks evenly on a circle of radius 2 around the building, just above its base
    // point.
    const float angle = kTau * static_cast<float>(i) / static_cast<float>(kRepairSparks);
    engine::ParticleSystem::EmitParams p;
    p.position = centre + Vector3{std::cos(angle) * 2.0f, 0.3f, std::sin(angle) * 2.0f};
    // Each spark drifts outwards while rising at one of three speeds, 2.5, 3.3 or 4.1 by its
    // index, so the ring breaks up instead of lifting as one.
    p.velocity = {std::cos(angle) * 0.6f, 2.5f + static_cast<float>(i % 3) * 0.8f, std::sin(angle) * 0.6f};
    sparks->Emit(p, 1);
  }
}

engine::anim::Animator* DioramaVisualSegment::EnsureRepairAnimator() {
  // Built on the first repair and reused afterwards, so repeated repairs don't add further
  // animators to the object.
  if (anim::Animator* made = m_RepairAnimator.Get()) return made;
  // Its own animator: an idle state and one state per clip, reached by the trigger of its name
  // and back to idle at its end. It runs on the game's clock, as the home world does.
  auto& animator = GetGameObject().AddComponent<anim::Animator>();
  nlohmann::json parameters = nlohmann::json::array();
  nlohmann::json states = nlohmann::json::array({{{"name", "Idle"}, {"length", 1.0f}, {"loop", true}}});
  nlohmann::json transitions = nlohmann::json::array();
  for (const auto& [clip, length] : {std::pair{kRepairStartClip, kRepairStartSeconds}, std::pair{kRepairedClip, kRepairedSeconds}}) {
    parameters.push_back({{"name", clip}, {"type", "trigger"}});
    states.push_back({{"name", clip}, {"length", length}});
    transitions.push_back({{"from", "Any"}, {"to", clip},
                           {"conditions", nlohmann::json::array({{{"parameter", clip}, {"mode", "if"}}})}});
    // The exit time is a share of the clip: 1.0 lets it play to its end before going back to idle.
    transitions.push_back({{"from", clip}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1.0f}});
  }
  animator.LoadController({{"parameters", parameters}, {"defaultState", "Idle"}, {"states", states},
                           {"transitions", transitions}});
  m_RepairAnimator = &animator;
  return &animator;
}

engine::Routine DioramaVisualSegment::PlayRepairClip(const char* clip) {
  anim::Animator* animator = m_RepairAnimator.Get();
  // Without a running animator the clip counts as finished, so that Repair goes on to clear the
  // damage instead of waiting for a state that won't play.
  if (!animator || !animator->IsActiveAndEnabled()) co_return;
  // The wait is created before the trigger is set, so it is already in place when the state
  // starts.
  engine::WaitUntil end = animator->WaitForStateEnd(clip);
  animator->SetTrigger(clip);
  co_await std::move(end);
}

void DioramaVisualSegment::PoseRepairShake() {
  engine::Transform* mesh = BuildingMeshTransform();
  const anim::Animator* animator = m_RepairAnimator.Get();
  if (!m_RepairShaking || !mesh || !animator) return;
  const anim::AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
  // Until the trigger has taken effect, and again after the clip, the state is another one and the
  // mesh is left alone.
  if (!state.IsName(kRepairStartClip)) return;
  // Side to side, quicker and wider as the repair takes hold, back at rest by the clip's end.
  const float t = std::clamp(state.normalizedTime, 0.0f, 1.0f);
  constexpr float kTurns = 5.0f;
  constexpr float kWidth = 0.12f;
  // The sine makes five even swings while 4t(1 - t) widens them up to mid-clip and narrows them
  // again. At t = 0.25 the envelope is 0.75 and the sine 1, giving an offset of 0.09.
  const float offset = kWidth * t * (1.0f - t) * 4.0f * std::sin(6.2831853f * kTurns * t);
  // Placed from the stored rest position rather than the current one, so the offsets don't add up
  // from frame to frame.
  mesh->SetLocalPosition(m_RepairShakeRest + Vector3{offset, 0.0f, 0.0f});
}

// Shakes the building, clears the damage, then lets sparks and a jump lead into the second clip.
// With the true PvP feature enabled, only the damage display is cleared.
engine::Routine DioramaVisualSegment::Repair() {
  if (m_TruePvpManager && m_TruePvpManager->IsFeatureEnabled()) {
    ShowDamage(false);
    co_return;
  }
  EnsureRepairAnimator();
  engine::Transform* mesh = BuildingMeshTransform();
  // The rest position must be read before the shaking flag is set, as PoseRepairShake builds on it
  // from the next Update.
  if (mesh) m_RepairShakeRest = mesh->LocalPosition();
  m_RepairShaking = mesh != nullptr;
  co_await PlayRepairClip(kRepairStartClip);
  m_RepairShaking = false;
  // The building's mesh may have changed during the wait, so the pointer is written through only
  // if it is still the current mesh.
  if (mesh && BuildingMeshTransform() == mesh) mesh->SetLocalPosition(m_RepairShakeRest);
  ShowDamage(false);
  // A missing effect is logged, but the jump and the second clip still play.
  if (!m_RepairBuildingParticle.Get()) {
    engine::log::Error("Repair Fx not found");
  } else {
    PlayRepairEffect();
    ++m_RepairEffectsPlayed;
  }
  BuildingJump();
  co_await PlayRepairClip(kRepairedClip);
}

// Shows a base for play rather than for building. A started segment just loses its HUD; an
// untouched one is given a token progress of 0.01, which brings out its active surroundings
// without a HUD or animation.
void DioramaVisualSegment::ShowSegmentAsGameplayElement(bool shouldHideBuilding) {
  if (currentProgress > 0.0f) {
    HideHud(false);
    return;
  }
  InitProgress(0.01f, 0, false, false, false);
  if (shouldHideBuilding) {
    // Zero scale hides the building alone and leaves the surroundings visible.
    if (engine::Transform* mesh = BuildingMeshTransform()) mesh->SetLocalScale(Vector3::Zero());
  }
}

void DioramaVisualSegment::HideBuilding(bool shouldAnimate) {
  engine::Transform* mesh = BuildingMeshTransform();
  if (!mesh) return;
  if (shouldAnimate && m_Tweens) {
    anim::DOScale(*m_Tweens, *mesh, Vector3::Zero(), m_SegmentBuildingDestructionDuration)
        .SetEase(anim::Ease::InBounce);
  } else {
    mesh->SetLocalScale(Vector3::Zero());
  }
}

void DioramaVisualSegment::ShowDamage(bool show) {
  if (show == m_ShowingDamage) return;
  // Stored before the effect is looked up, so a missing effect is logged once per change and not
  // on every call with the same value.
  m_ShowingDamage = show;
  engine::GameObject* fx = m_DamageParticles.Get();
  if (!fx) {
    engine::log::Error("Damage Fx not found");
    return;
  }
  fx->SetActive(show);
}

void DioramaVisualSegment::SetHudSettings(float hideDelay, float fillAcceleration,
                                          float fillMaxSpeed, Vector3 particleTargetOffset) {
  m_HideHudDelay = hideDelay;
  acceleration = fillAcceleration;
  maxSpeed = fillMaxSpeed;
  m_particleTargetOffset = particleTargetOffset;
}

DioramaPvpFlag* DioramaVisualSegment::GetDioramaFlag() const {
  if (engine::Transform* main = m_MainHolder.Get()) {
    // The search includes inactive objects, since Awake has switched these flags off. The assigned
    // flag serves only when the main holder has none.
    if (auto* flag = main->GetGameObject().GetComponentInChildren<DioramaPvpFlag>(true)) return flag;
  }
  return m_DioramaPvpFlag.Get();
}

// ---- DioramaSegmentController ---------------------------------------------------------------

void DioramaSegmentController::InitProgress(float progress, int remaining, bool isDamaged,
                                            bool shouldShowHud, bool shouldAnimate) {
  // The factor kept here is the latest one given, so it can be ahead of what the view is still
  // drawing.
  m_ProgressFactor = progress;
  View().InitProgress(progress, remaining, isDamaged, shouldShowHud, shouldAnimate);
}

void DioramaSegmentController::ApplyProgress(float progress, int remaining) {
  m_ProgressFactor = progress;
  View().ApplyProgress(progress, remaining);
}

void DioramaSegmentController::ShowSegmentAsGameplayElement(bool shouldHideBuilding) {
  View().ShowSegmentAsGameplayElement(shouldHideBuilding);
}

// The damage effect goes first, so it doesn't linger around a building that is shrinking away.
void DioramaSegmentController::DestroyBuilding() {
  View().ShowDamage(false);
  View().HideBuilding(true);
}

engine::Routine DioramaSegmentController::CompleteSegmentWithDelay() {
  co_await View().CompleteSegmentWithDelay();
}

engine::Routine DioramaSegmentController::WaitForProgressAnimation(float progress) {
  co_await View().WaitForProgressAnimation(progress);
}

engine::Routine DioramaSegmentController::Repair() {
  co_await View().Repair();
}

// ---- DioramaController ----------------------------------------------------------------------

void DioramaController::Inject(engine::di::Container& c) {
  if (!m_Tweens) m_Tweens = c.TryResolve<anim::TweenManager>();
}

void DioramaController::Awake() {
  // Only the ground flags need hiding here; each visual segment switches off the flags under its
  // own main holder.
  for (DioramaPvpFlag* flag : GetGroundFlags()) flag->Hide();
}

void DioramaController::InitializeDiorama(const game::IDioramaProgressData& progressData,
                                          const IDioramaProgress& progress) {
  InitializeAllSegments(progressData, progress, true);
}

void DioramaController::ShowDioramaAsGameplayElement() {
  for (auto& segment : m_SegmentControllers) {
    if (auto* s = segment.Get()) s->ShowSegmentAsGameplayElement(true);
  }
}

// Brings the segments in line with the saved progress. A base without a configuration counts as
// having no segments, so nothing is touched.
void DioramaController::InitializeAllSegments(const game::IDioramaProgressData& data,
                                              const IDioramaProgress& progress,
                                              bool shouldAnimate) {
  m_DioramaIndex = data.DioramaIndex();
  const DioramaConfiguration* configuration = progress.GetDioramaConfiguration(data.DioramaIndex());
  const int count = configuration ? configuration->SegmentsCount() : 0;
  if (count > SegmentCount()) {
    engine::log::Error("Base {} has {} segments configured and {} drawn; the others are left out",
                       data.DioramaIndex(), count, SegmentCount());
  }
  // Only indices that are both configured and drawn are visited: with 6 configured and 5 drawn,
  // segments 0 to 4 are set up and the sixth is only logged.
  for (int s = 0; s < std::min(count, SegmentCount()); ++s) {
    InitializeSegment(s, progress.GetDioramaProgressFactorForSegment(data.DioramaIndex(), s, data),
                      progress.GetRemainingResourcesToCompleteSegment(data.DioramaIndex(), s, data),
                      progress.IsSegmentDamaged(data.DioramaIndex(), s, data), true, shouldAnimate);
  }
}

void DioramaController::OnDioramaDamaged(const game::IDioramaProgressData& data,
                                         const IDioramaProgress& progress) {
  // Not animated, so the lost progress and the damage show at once, without surroundings popping
  // up.
  InitializeAllSegments(data, progress, false);
}

// Gives null for an index out of range, which is logged, and for a controller whose handle no
// longer resolves, which isn't. Callers have to check the result.
DioramaSegmentController* DioramaController::GetSegmentController(int s) const {
  if (s < 0 || s >= SegmentCount()) {
    engine::log::Error("Segment {} asked of a base drawn with {} segments", s, SegmentCount());
    return nullptr;
  }
  return m_SegmentControllers[static_cast<std::size_t>(s)].Get();
}

void DioramaController::InitializeSegment(int s, float factor, int remaining, bool isDamaged,
                                          bool shouldShowHud, bool shouldAnimate) {
  if (auto* segment = GetSegmentController(s)) {
    segment->InitProgress(factor, remaining, isDamaged, shouldShowHud, shouldAnimate);
  }
}

// Moves only the goal. For the drawn fill to rise to it, StartRefreshSegment must have been called
// and StopRefreshSegment not yet.
void DioramaController::RefreshSegment(int s, float factor, int remaining) {
  if (auto* segment = GetSegmentController(s)) segment->ApplyProgress(factor, remaining);
}

void DioramaController::StartRefreshSegment(int s) {
  if (auto* segment = GetSegmentController(s)) segment->View().StartRefresh();
}

void DioramaController::StopRefreshSegment(int s) {
  if (auto* segment = GetSegmentController(s)) segment->View().StopProgress();
}

Vector3 DioramaController::GetSegmentWorldPosition(int s) const {
  if (auto* segment = GetSegmentController(s)) return segment->View().ParticleTargetPosition();
  // An unknown segment still gives the particles somewhere to fly: the base's own position.
  return GetTransform().Position();
}

void DioramaController::SetHudSettings(float hideDelay, float acceleration, float maxSpeed,
                                       Vector3 particleTargetOffset) {
  for (auto& segment : m_SegmentControllers) {
    if (auto* s = segment.Get()) s->View().SetHudSettings(hideDelay, acceleration, maxSpeed, particleTargetOffset);
  }
}

engine::Routine DioramaController::WaitForSegmentCompleteAnimation(int s) {
  if (auto* segment = GetSegmentController(s)) co_await segment->CompleteSegmentWithDelay();
}

void DioramaController::PlaySegmentCompleteAnimation(int s) {
  // Runs the completion on its own coroutine, so the caller goes on at once;
  // WaitForSegmentCompleteAnimation is the form to await.
  StartCoroutine(WaitForSegmentCompleteAnimation(s));
}

engine::Routine DioramaController::WaitForSegmentProgressAnimation(int s, float progress) {
  if (auto* segment = GetSegmentController(s)) co_await segment->WaitForProgressAnimation(progress);
}

engine::Routine DioramaController::TriggerConstructionSequenceCoroutine(int resources) {
  if (auto* sequence = m_DioramaAnimationSequenceController.Get()) {
    // The whole run is awaited here, so the line after the branch is reached once the last segment
    // is done.
    co_await sequence->AllSegmentsSequence(resources);
  } else {
    engine::log::Error("Base {} has no construction sequence", m_DioramaIndex);
  }
  engine::log::Debug("Audio: {}", m_ConstructionFinishedSfx);
}

engine::Routine DioramaController::Repair(int s) {
  if (auto* segment = GetSegmentController(s)) co_await segment->Repair();
}

void DioramaController::TriggerSegmentBuildingDestruction(int s) {
  if (auto* segment = GetSegmentController(s)) segment->DestroyBuilding();
}

// Turns the holder to an absolute angle about y, not by an amount. Both paths kill the running
// turn first, as it would otherwise keep overwriting the new angle.
void DioramaController::SetSegmentsRotation(float rotation, float duration) {
  engine::Transform* holder = m_SegmentsHolder.Get();
  if (!holder) return;
  if (duration <= 0.0f || !m_Tweens) {
    if (m_Tweens) m_Tweens->Kill(holder);
    holder->SetLocalEulerAngles({0.0f, rotation, 0.0f});
    return;
  }
  m_Tweens->Kill(holder);
  anim::DOLocalRotate(*m_Tweens, *holder, {0.0f, rotation, 0.0f}, duration);
}

// Segments without a flag are left out, so a position in the result is not a segment index.
std::vector<DioramaPvpFlag*> DioramaController::GetSegmentFlags() const {
  std::vector<DioramaPvpFlag*> flags;
  for (const auto& segment : m_SegmentControllers) {
    if (auto* s = segment.Get()) {
      if (DioramaPvpFlag* flag = s->View().GetDioramaFlag()) flags.push_back(flag);
    }
  }
  return flags;
}

std::vector<DioramaPvpFlag*> DioramaController::GetGroundFlags() const {
  std::vector<DioramaPvpFlag*> flags;
  for (const auto& f : m_DioramaGroundFlags) {
    if (DioramaPvpFlag* flag = f.Get()) flags.push_back(flag);
  }
  return flags;
}

void DioramaController::HideAllFlags() {
  for (DioramaPvpFlag* flag : GetSegmentFlags()) flag->Hide();
  for (DioramaPvpFlag* flag : GetGroundFlags()) flag->Hide();
}

void DioramaController::ShowBackground(bool show) {
  if (engine::GameObject* bg = m_BackgroundHolder.Get()) bg->SetActive(show);
}

}  // namespace home
