/*
 * Animates a target's opening and closing by fading its canvas group, scaling it, sliding its rect
 * or playing an animator state, and calls the given callback when that ends. The first three put
 * the target in its start state, hand a tween to RunTransitionTween and keep the handle through
 * SetRunning, so that Finish can end it early. The animator kind holds its callback in m_Done
 * while a coroutine watches the state. Where a needed component or the tween manager is missing,
 * the callback is still called, at once, so a caller waiting on it goes on.
 */
#include "foundation/ui/built_in_transitions.h"

#include <functional>

#include "engine/anim/animator.h"
#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"

namespace foundation {

namespace {

// Without a tween facility a transition cannot animate: it shows the end state at once.
bool NeedsTweens(engine::anim::TweenManager* tweens, const char* what) {
  // On false the caller has to set the end state and call its callback itself.
  if (tweens) return true;
  engine::log::Error("{} has no tween manager; it completes at once", what);
  return false;
}

// The shift between the resting place and the far side: one full width or height of the rect, with
// y growing upwards. A 1080 by 1920 rect gives (-1080, 0) for Left and (0, 1920) for Top.
engine::Vector2 Offset(ScreenSlideTransition::Direction direction, engine::Vector2 size) {
  switch (direction) {
    case ScreenSlideTransition::Direction::Left:
      return {-size.x, 0.0f};
    case ScreenSlideTransition::Direction::Right:
      return {size.x, 0.0f};
    case ScreenSlideTransition::Direction::Top:
      return {0.0f, size.y};
    case ScreenSlideTransition::Direction::Bottom:
      return {0.0f, -size.y};
  }
  // A value outside the enum gives no shift, so the slide runs its duration in place.
  return {0.0f, 0.0f};
}

engine::Vector2 AnchoredPosition(const engine::ui::RectTransform& rect) {
  return rect.AnchoredPosition();
}

void SetAnchoredPosition(engine::ui::RectTransform& rect, const engine::Vector2& position) {
  rect.SetAnchoredPosition(position);
}

// The tween of every built-in transition: from `from` to `to` on unscaled time (so screens
// animate also at time scale 0), replacing any earlier tween on the same target; `done` runs
// when it ends.
template <class T, class TObject, class TGet, class TSet>
engine::anim::TweenHandle RunTransitionTween(engine::anim::TweenManager& tweens, TObject& object, TGet get, TSet set,
                        T from, T to, float duration, engine::anim::Ease ease,
                        std::function<void()> done) {
  tweens.Kill(&object);
  // The target may be destroyed while the tween runs; the getter then yields T() and the setter
  // does nothing.
  engine::Handle<TObject> handle(object);
  return tweens
      .To<T>([handle, get] { return handle ? get(*handle.Get()) : T(); },
             [handle, set](const T& value) {
               if (handle) set(*handle.Get(), value);
             },
             to, duration)
      .From(from)
      .SetEase(ease)
      .SetUpdate(true)
      .SetTarget(&object)
      .OnComplete([done] {
        if (done) done();
      });
}

}  // namespace

void TweenedTransition::Inject(engine::di::Container& container) {
  // A manager that is already set is kept.
  if (!m_Tweens) m_Tweens = container.TryResolve<engine::anim::TweenManager>();
}

void TweenedTransition::Finish() {
  // The handle leaves m_Running before the kill: a callback set off by it may start the next
  // transition, whose new handle a later Reset would wipe out.
  engine::anim::TweenHandle running = m_Running;
  m_Running.Reset();
  running.Kill(true);
}

// ---- fade ----

void SimpleFadeTransition::AnimateOpen(engine::Transform& target, Callback done) {
  Fade(target, 0.0f, 1.0f, openDuration, openEase, std::move(done));
}

void SimpleFadeTransition::AnimateClose(engine::Transform& target, Callback done) {
  Fade(target, 1.0f, 0.0f, closeDuration, closeEase, std::move(done));
}

void SimpleFadeTransition::Fade(engine::Transform& target, float from, float to, float duration,
                                engine::anim::Ease ease, Callback done) {
  auto* group = target.GetGameObject().GetComponent<engine::ui::CanvasGroup>();
  // No error is logged here: the target keeps its look and the transition counts as done.
  if (!group) {
    if (done) done();
    return;
  }
  // Set now rather than at the tween's first step, so that no frame shows the old alpha.
  group->SetAlpha(from);
  if (!NeedsTweens(m_Tweens, "SimpleFadeTransition")) {
    group->SetAlpha(to);
    if (done) done();
    return;
  }
  SetRunning(RunTransitionTween<float>(
      *m_Tweens, *group, [](const engine::ui::CanvasGroup& g) { return g.Alpha(); },
      [](engine::ui::CanvasGroup& g, float a) { g.SetAlpha(a); }, from, to, duration, ease,
      std::move(done)));
}

// ---- scale ----

void SimpleScaleTransition::AnimateOpen(engine::Transform& target, Callback done) {
  Scale(target, 0.0f, 1.0f, openDuration, openEase, std::move(done));
}

void SimpleScaleTransition::AnimateClose(engine::Transform& target, Callback done) {
  Scale(target, 1.0f, 0.0f, closeDuration, closeEase, std::move(done));
}

// All three axes run between 0 and 1, whatever the scale was before: a target resting at 2 would
// open to 1.
void SimpleScaleTransition::Scale(engine::Transform& target, float from, float to, float duration,
                                  engine::anim::Ease ease, Callback done) {
  const engine::Vector3 start(from, from, from);
  const engine::Vector3 end(to, to, to);
  target.SetLocalScale(start);
  if (!NeedsTweens(m_Tweens, "SimpleScaleTransition")) {
    target.SetLocalScale(end);
    if (done) done();
    return;
  }
  SetRunning(RunTransitionTween<engine::Vector3>(
      *m_Tweens, target, [](const engine::Transform& t) { return t.LocalScale(); },
      [](engine::Transform& t, const engine::Vector3& v) { t.SetLocalScale(v); }, start, end,
      duration, ease, std::move(done)));
}

// ---- slide ----

void ScreenSlideTransition::AnimateOpen(engine::Transform& target, Callback done) {
  auto* rect = target.GetGameObject().GetComponent<engine::ui::RectTransform>();
  if (!rect) {
    engine::log::Error("ScreenSlideTransition on {} needs a RectTransform", target.Name());
    if (done) done();
    return;
  }
  // The current position is taken as the resting place, so the rect must stand there when opening
  // begins. Resting at (0, 0) with height 1920 and direction Bottom, it starts at (0, -1920).
  const engine::Vector2 end = rect->AnchoredPosition();
  const engine::Vector2 start = end + Offset(openDirection, rect->Size());
  rect->SetAnchoredPosition(start);
  if (!NeedsTweens(m_Tweens, "ScreenSlideTransition")) {
    rect->SetAnchoredPosition(end);
    if (done) done();
    return;
  }
  SetRunning(RunTransitionTween<engine::Vector2>(*m_Tweens, *rect, AnchoredPosition,
                                                 SetAnchoredPosition, start, end, openDuration,
                                                 openEase, std::move(done)));
}

void ScreenSlideTransition::AnimateClose(engine::Transform& target, Callback done) {
  auto* rect = target.GetGameObject().GetComponent<engine::ui::RectTransform>();
  if (!rect) {
    engine::log::Error("ScreenSlideTransition on {} needs a RectTransform", target.Name());
    if (done) done();
    return;
  }
  const engine::Vector2 rest = rect->AnchoredPosition();
  const engine::Vector2 end = rest + Offset(closeDirection, rect->Size());
  engine::Handle<engine::ui::RectTransform> handle(rect);
  // Once off screen the rect is put back at rest, because the next AnimateOpen reads its end
  // position from there. This comes before done, so the callback already finds the rect in place.
  auto finish = [handle, rest, done] {
    if (handle) handle->SetAnchoredPosition(rest);
    if (done) done();
  };
  if (!NeedsTweens(m_Tweens, "ScreenSlideTransition")) {
    finish();
    return;
  }
  SetRunning(RunTransitionTween<engine::Vector2>(*m_Tweens, *rect, AnchoredPosition,
                                                 SetAnchoredPosition, rest, end, closeDuration,
                                                 closeEase, std::move(finish)));
}

// ---- animator ----

void AnimatorTransition::AnimateOpen(engine::Transform& target, Callback done) {
  Play(target, openAnimationStateName, std::move(done));
}

void AnimatorTransition::AnimateClose(engine::Transform& target, Callback done) {
  Play(target, closeAnimationStateName, std::move(done));
}

}  // namespace foundation

namespace foundation {

void AnimatorTransition::Play(engine::Transform& target, const std::string& state, Callback done) {
  // An earlier opening or closing still waiting is abandoned without its callback.
  if (m_Wait.IsRunning()) StopCoroutine(m_Wait);
  // Cleared before the early returns below, so that a later Finish finds no stale callback to
  // call.
  m_Done = nullptr;
  auto* animator = target.GetGameObject().GetComponent<engine::anim::Animator>();
  if (!animator) {
    engine::log::Error("AnimatorTransition on {} finds no animator", target.Name());
    if (done) done();
    return;
  }
  animator->Play(state, 0, 0.0f);
  // A zero-length step applies the new state without advancing it; WaitForState takes any other
  // current state as the end of the animation.
  animator->Evaluate(0.0f);
  // The coroutine runs on this component's own object, which may differ from the target; while it
  // is inactive there is no waiting, and the callback runs at once.
  if (!GetGameObject().ActiveInHierarchy()) {
    if (done) done();
    return;
  }
  // Stored before the coroutine starts, so that it is in place whenever the wait reports.
  m_Done = std::move(done);
  m_Wait = StartCoroutine(WaitForState(engine::Handle<engine::Component>(animator), state));
}

// The state name is taken by value because the coroutine outlives the call to Play; a reference
// could dangle after the first suspension.
engine::Routine AnimatorTransition::WaitForState(engine::Handle<engine::Component> animator,
                                                 std::string state) {
  while (true) {
    // The cast holds because Play builds this handle from an Animator.
    auto* a = static_cast<engine::anim::Animator*>(animator.Get());
    if (!a) break;
    const engine::anim::AnimatorStateInfo info = a->GetCurrentStateInfo(0);
    // Ends when the animator has moved to another state or has played past the end. At exactly 1.0
    // it waits one more frame.
    if (!info.IsName(state) || info.normalizedTime > 1.0f) break;
    co_await engine::NextFrame{};
  }
  Report();
}

void AnimatorTransition::Finish() {
  if (!m_Done) return;
  // Stopped first, so that the old wait cannot later report a callback stored by a newer Play. The
  // animator itself is not moved to the end of its state.
  if (m_Wait.IsRunning()) StopCoroutine(m_Wait);
  Report();
}

void AnimatorTransition::Report() {
  // The member is emptied before the call, so the callback runs at most once and may itself start
  // another transition, whose own callback then stays in m_Done.
  Callback done = std::move(m_Done);
  m_Done = nullptr;
  if (done) done();
}

}  // namespace foundation
