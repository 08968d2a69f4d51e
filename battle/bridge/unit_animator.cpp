/*
 * Drives a sprite's scale and tint from curves, with one coroutine body serving both one-shot
 * reactions and looping modifiers. The callbacks built in Awake keep the two apart: reactions
 * write m_AnimationScale and the colour, modifiers write m_ModifierScale and the team colour.
 * ApplyScale multiplies both scales, so a reaction can play over a modifier. Playing or stopping a
 * modifier changes a count, which ModifierLoop reads between passes.
 */
#include "battle/bridge/unit_animator.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace battle {

namespace {
engine::Color LerpUnclamped(engine::Color a, engine::Color b, float t) {
  return a + (b - a) * t;
}
}  // namespace

void UnitAnimator::Awake() {
  m_UnitAnimationUpdateScale = [this](engine::Vector3 s) { m_AnimationScale = s; };
  m_UnitModifierUpdateScale = [this](engine::Vector3 s) { m_ModifierScale = s; };
  m_UnitAnimationApplyColor = [this](float weight, engine::Color target) {
    if (m_Target) m_Target->color = engine::Color::Lerp(m_OriginalColor, target, weight);
  };
  m_ModifierAnimationApplyColor = [this](float weight, engine::Color target) {
    if (m_Target) m_Target->teamColor = LerpUnclamped(m_TeamColor, target, weight);
  };
  for (const ModifierDef& def : m_ModifierDefs) {
    m_ModifierRunningAnimations[def.Type] = ModifierRunningAnimation{0, def.Animation};
  }
}

void UnitAnimator::OnDisable() {
  if (m_Target) m_Target->color = m_OriginalColor;
  // Weight 0 yields the plain team colour whatever the target is, so the black passed here does
  // not show.
  if (m_ModifierAnimationApplyColor) m_ModifierAnimationApplyColor(0.0f, engine::Color::Black());
  m_AnimationScale = engine::Vector3::One();
  m_ModifierScale = engine::Vector3::One();
  ApplyScale();
  for (auto& entry : m_ModifierRunningAnimations) entry.second.Amount = 0;
  m_LoopHandle = {};
  // Stopping the coroutines skips the clean-up at the end of ModifierLoop, which is why colours,
  // scales and the handle are reset by hand above.
  StopAllCoroutines();
}

void UnitAnimator::OnDestroy() {
  m_ModifierRunningAnimations.clear();
  m_UnitAnimationUpdateScale = nullptr;
  m_UnitModifierUpdateScale = nullptr;
  m_UnitAnimationApplyColor = nullptr;
  m_ModifierAnimationApplyColor = nullptr;
}

void UnitAnimator::SetOriginalColor(engine::Color color, engine::Color teamColor) {
  m_OriginalColor = color;
  m_TeamColor = teamColor;
}

void UnitAnimator::ApplyScale() {
  if (m_TargetTransform) {
    m_TargetTransform->SetLocalScale(engine::Vector3::Scale(m_AnimationScale, m_ModifierScale));
  }
}

void UnitAnimator::Play(EAnimType type) {
  if (!GetGameObject().ActiveInHierarchy()) return;
  for (const AnimDef& def : m_AnimationDefs) {
    if (def.Type == type && def.Animation) {
      StartCoroutine(
          Reaction(def.Animation, m_UnitAnimationApplyColor, m_UnitAnimationUpdateScale));
    }
  }
}

void UnitAnimator::Play(EModifierType type) {
  auto it = m_ModifierRunningAnimations.find(type);
  if (it == m_ModifierRunningAnimations.end()) {
    engine::log::Error("UnitAnimator has no modifier animation of type {}", static_cast<int>(type));
    return;
  }
  ++it->second.Amount;
  // One loop serves all types. A play while it runs only raises the count, and the loop picks that
  // up when it next reaches the type.
  if (!m_LoopHandle.IsRunning() && GetGameObject().ActiveInHierarchy()) {
    m_LoopHandle = StartCoroutine(ModifierLoop());
  }
}

void UnitAnimator::Stop(EModifierType type) {
  auto it = m_ModifierRunningAnimations.find(type);
  if (it == m_ModifierRunningAnimations.end()) {
    engine::log::Error("UnitAnimator has no modifier animation of type {}", static_cast<int>(type));
    return;
  }
  --it->second.Amount;
}

int UnitAnimator::ModifierAmount(EModifierType type) const {
  auto it = m_ModifierRunningAnimations.find(type);
  return it == m_ModifierRunningAnimations.end() ? 0 : it->second.Amount;
}

// The callbacks are taken by value, so the coroutine frame holds its own copies and does not
// depend on the members that OnDestroy clears.
engine::Routine UnitAnimator::Reaction(const UnitAnimation* animation, ColorCallback color,
                                       ScaleCallback scale) {
  float elapsed = 0.0f;
  co_yield nullptr;
  while (elapsed < animation->m_Duration) {
    elapsed += GetTime().DeltaTime();
    // The last step can pass 1: with a duration of 0.2, elapsed 0.15 and a frame of 0.1, t is
    // 1.25. A zero duration skips the loop and changes nothing.
    const float t = animation->m_Duration > 0.0f ? elapsed / animation->m_Duration : 1.0f;
    if (scale) {
      scale({animation->m_ScaleXCurve.Evaluate(t), animation->m_ScaleYCurve.Evaluate(t), 1.0f});
    }
    ApplyScale();
    if (color) color(animation->m_ColorCurve.Evaluate(t), animation->m_TargetColor);
    co_yield nullptr;
  }
}

engine::Routine UnitAnimator::ModifierLoop() {
  bool active = true;
  while (active) {
    active = false;
    // Active types play one after another in enum order, and a round that finds no positive count
    // ends the loop. The iterator lives across frames, so entries must not be erased meanwhile;
    // Play and Stop only change counts.
    for (auto& entry : m_ModifierRunningAnimations) {
      if (entry.second.Amount > 0 && entry.second.Animation) {
        active = true;
        co_await Reaction(entry.second.Animation, m_ModifierAnimationApplyColor,
                          m_UnitModifierUpdateScale);
      }
    }
  }
  // The last curve sample need not be neutral, so tint and scale are put back to rest explicitly.
  m_ModifierAnimationApplyColor(0.0f, engine::Color::Black());
  m_ModifierScale = engine::Vector3::One();
  ApplyScale();
  m_LoopHandle = {};
}

}  // namespace battle
