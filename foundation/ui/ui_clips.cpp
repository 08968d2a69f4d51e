/*
 * Plays short interface motions by letting an animator keep the time while this component computes
 * the pose. AddClip records the clips, and the first Play builds a controller from them with one
 * state per clip. Play fires the clip's trigger, then LateUpdate reads the animator's progress and
 * sets scale and opacity from it. The name in m_Current links these steps: Rest clears it, which
 * stops the posing and ends waits from PlayedFor.
 */
#include "foundation/ui/ui_clips.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/anim/ease.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"

namespace foundation {

void UiClips::AddClip(std::string name, float length, Motion motion) {
  // A negative length is stored as 0.
  m_Clips.push_back({std::move(name), std::max(0.0f, length), motion});
  // Makes the next Play rebuild the controller, which otherwise would have no state for the new
  // clip.
  m_Built = false;
}

const UiClips::Clip* UiClips::Find(std::string_view name) const {
  // With duplicate names the clip added first wins.
  for (const Clip& c : m_Clips) {
    if (c.name == name) return &c;
  }
  return nullptr;
}

void UiClips::EnsureAnimator() {
  engine::GameObject& go = GetGameObject();
  if (!m_Group.Get()) {
    auto* group = go.GetComponent<engine::ui::CanvasGroup>();
    m_Group = group ? group : &go.AddComponent<engine::ui::CanvasGroup>();
  }
  // The handle is checked too: if the animator is gone, a new one needs the controller loaded
  // again.
  if (m_Built && m_Animator.Get()) return;
  auto* animator = m_Animator.Get();
  if (!animator) animator = go.GetComponent<engine::anim::Animator>();
  if (!animator) animator = &go.AddComponent<engine::anim::Animator>();
  // An idle state, and one state per clip reached from any state by the trigger of its name,
  // back to idle at its end. UI moves on the real clock (it plays while the game is paused).
  nlohmann::json parameters = nlohmann::json::array();
  nlohmann::json states = nlohmann::json::array({{{"name", "Idle"}, {"length", 1.0f}, {"loop", true}}});
  nlohmann::json transitions = nlohmann::json::array();
  for (const Clip& c : m_Clips) {
    parameters.push_back({{"name", c.name}, {"type", "trigger"}});
    states.push_back({{"name", c.name}, {"length", c.length}});
    transitions.push_back({{"from", "Any"}, {"to", c.name},
                           {"conditions", nlohmann::json::array({{{"parameter", c.name}, {"mode", "if"}}})}});
    transitions.push_back({{"from", c.name}, {"to", "Idle"}, {"hasExitTime", true}, {"exitTime", 1.0f}});
  }
  animator->LoadController({{"parameters", parameters},
                            {"defaultState", "Idle"},
                            {"states", states},
                            {"transitions", transitions}});
  animator->SetUpdateMode(engine::anim::AnimatorUpdateMode::UnscaledTime);
  m_Animator = animator;
  m_Built = true;
}

engine::WaitUntil UiClips::Play(const std::string& name) {
  EnsureAnimator();
  engine::anim::Animator* animator = m_Animator.Get();
  const Clip* clip = Find(name);
  // An unknown clip yields a wait that is already over, so a routine waiting on it goes on instead
  // of hanging.
  if (!clip || !animator) return engine::WaitUntil{[] { return true; }};
  m_Current = name;
  // Shows the opening pose at once, without waiting for the animator to take the trigger.
  Pose(clip->motion, 0.0f);
  animator->SetTrigger(name);
  return animator->WaitForStateEnd(name);
}

engine::WaitUntil UiClips::PlayedFor(const std::string& name, float seconds) {
  engine::anim::Animator* animator = m_Animator.Get();
  const Clip* clip = Find(name);
  if (!clip || !animator || m_Current != name) return engine::WaitUntil{[] { return true; }};
  engine::WaitUntil ended = animator->WaitForStateEnd(name);
  // Turns seconds into a share of the clip: 0.3 s of a 0.6 s clip is 0.5. A clip of length 0
  // counts as played at its end.
  const float at = clip->length > 0.0f ? seconds / clip->length : 1.0f;
  // The wait may outlive this component, so it holds a handle and not the raw pointer.
  engine::Handle<UiClips> self(this);
  return engine::WaitUntil{[self, name, at, ended = std::move(ended)] {
    const UiClips* clips = self.Get();
    // Losing the component, starting another clip or reaching the state's end also finishes the
    // wait, so a clip cut short does not block its waiter.
    if (!clips || clips->m_Current != name || ended.predicate()) return true;
    const engine::anim::Animator* a = clips->m_Animator.Get();
    if (!a) return true;
    const engine::anim::AnimatorStateInfo state = a->GetCurrentStateInfo(0);
    // Before the trigger is taken the animator still shows the state it came from.
    return state.IsName(name) && state.normalizedTime >= at;
  }};
}

void UiClips::OnEnable() {
  // Shown again: at rest until a clip plays.
  Rest();
}

void UiClips::Rest() {
  // Without a current clip LateUpdate leaves the transform alone, so the resting pose set here
  // stays.
  m_Current.clear();
  GetTransform().SetLocalScale({1.0f, 1.0f, 1.0f});
  if (engine::ui::CanvasGroup* group = m_Group.Get()) group->SetAlpha(1.0f);
}

void UiClips::LateUpdate() {
  const Clip* clip = m_Current.empty() ? nullptr : Find(m_Current);
  engine::anim::Animator* animator = m_Animator.Get();
  if (!clip || !animator) return;
  const engine::anim::AnimatorStateInfo state = animator->GetCurrentStateInfo(0);
  // Past its end (back at idle) it holds the clip's last pose.
  Pose(clip->motion, state.IsName(clip->name) ? std::clamp(state.normalizedTime, 0.0f, 1.0f) : 1.0f);
}

void UiClips::Pose(Motion motion, float t) {
  using engine::anim::Ease;
  float scale = 1.0f;
  float alpha = 1.0f;
  switch (motion) {
    case Motion::PopIn:
      // Grows from half to full size, passing 1 briefly because OutBack overshoots; opacity is
      // already full at a third of the clip.
      scale = 0.5f + 0.5f * engine::anim::Evaluate(Ease::OutBack, t);
      alpha = std::min(1.0f, t * 3.0f);
      break;
    case Motion::PopOut:
      // InBack first dips below 0, so the scale swells slightly above 1 before it shrinks to 0.5.
      scale = 1.0f - 0.5f * engine::anim::Evaluate(Ease::InBack, t);
      alpha = 1.0f - t;
      break;
    case Motion::Pulse:
      // Half a sine wave: the scale peaks at 1.2 when t is 0.5 and is back at 1 at the end.
      scale = 1.0f + 0.2f * std::sin(std::numbers::pi_v<float> * t);
      break;
    case Motion::FadeOut:
      alpha = 1.0f - t;
      break;
  }
  GetTransform().SetLocalScale({scale, scale, 1.0f});
  if (engine::ui::CanvasGroup* group = m_Group.Get()) group->SetAlpha(alpha);
}

}  // namespace foundation
