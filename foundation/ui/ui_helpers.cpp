// The small components and helpers that screens and scene objects attach or call.
#include "foundation/ui/animation_curve_extensions.h"
#include "foundation/ui/animator_trigger.h"
#include "foundation/ui/awaker.h"
#include "foundation/ui/button_listener.h"
#include "foundation/ui/content_size_fitter_updater.h"
#include "foundation/ui/direction_controls.h"
#include "foundation/ui/force_ui_refresh.h"
#include "foundation/ui/home_button.h"
#include "foundation/ui/scale_animation.h"
#include "foundation/ui/self_destroy.h"
#include "foundation/ui/ui_tab.h"

#include <algorithm>

#include "engine/anim/animator.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "engine/ui/event_trigger.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/i_banner_advert.h"

namespace foundation {

// ---- AnimatorTrigger ----

void AnimatorTrigger::Awake() {
  auto* animator = GetComponent<engine::anim::Animator>();
  m_Animator = engine::Handle<engine::anim::Animator>(animator);
  if (animator) {
    // The callback holds a handle instead of a raw pointer, so an event arriving after this
    // component is gone does nothing.
    engine::Handle<AnimatorTrigger> self(this);
    m_Token = animator->AddEventHandler(EventFunction, [self](const engine::anim::AnimationEvent&) {
      if (AnimatorTrigger* t = self.Get()) t->OnAnimationEventSent();
    });
  }
}

void AnimatorTrigger::OnDestroy() {
  // The animator may have been destroyed first; then there is no handler left to remove.
  if (engine::anim::Animator* a = m_Animator.Get()) a->RemoveEventHandler(EventFunction, m_Token);
}

void AnimatorTrigger::SetTrigger(int id) {
  if (engine::anim::Animator* a = m_Animator.Get()) a->SetTrigger(id);
}

void AnimatorTrigger::SetBool(int id, bool value) {
  if (engine::anim::Animator* a = m_Animator.Get()) a->SetBool(id, value);
}

void AnimatorTrigger::SetAnimationSpeed(float speed) {
  if (engine::anim::Animator* a = m_Animator.Get()) a->SetSpeed(speed);
}

engine::Routine AnimatorTrigger::TriggerAnimation(int id) {
  SetTrigger(id);
  // The routine then yields frame by frame while the flag holds. Nothing in it clears the flag, so
  // the wait ends only when other code does.
  m_IsAnimating = true;
  while (m_IsAnimating) co_await engine::NextFrame{};
}

// ---- UITab ----

void UITab::SetTabAvailability(bool isEnabled) {
  for (const auto& h : m_ActiveObjectsWhenEnabled) {
    if (engine::GameObject* o = h.Get()) o->SetActive(isEnabled);
  }
  // Runs second, so an object listed in both groups ends up in the state of this one: inactive for
  // an available tab.
  for (const auto& h : m_ActiveObjectsWhenDisabled) {
    if (engine::GameObject* o = h.Get()) o->SetActive(!isEnabled);
  }
  if (engine::ui::Button* b = m_TabButton.Get()) b->SetEnabled(isEnabled);
}

// ---- ForceUiRefresh ----

void ForceUiRefresh::OnEnable() {
  StartCoroutine(RefreshAtEndOfFrame());
}

engine::Routine ForceUiRefresh::RefreshAtEndOfFrame() {
  co_await engine::WaitForEndOfFrame{};
  // Looked up after the wait, because the layout root can be destroyed before the frame ends.
  // m_Refreshes counts only rebuilds that really ran.
  if (engine::ui::RectTransform* root = m_TargetLayoutRoot.Get()) {
    engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(*root);
    ++m_Refreshes;
  }
}

// ---- ContentSizeFitterUpdater ----

void ContentSizeFitterUpdater::UpdateContentSizeFitters() {
  // Children go first, so that this object's own fitter measures content that already has its new
  // size.
  for (const auto& child : m_ChildContentSizeFittersUpdaters) {
    if (ContentSizeFitterUpdater* c = child.Get()) c->UpdateContentSizeFitters();
  }
  if (!m_Looked) {
    m_ContentSizeFitter = engine::Handle<engine::ui::ContentSizeFitter>(
        GetComponent<engine::ui::ContentSizeFitter>());
    // Remembers that the search was made, even if it found nothing; a fitter added afterwards is
    // not picked up.
    m_Looked = true;
  }
  if (engine::ui::ContentSizeFitter* fitter = m_ContentSizeFitter.Get()) {
    fitter->SetEnabled(false);
    fitter->SetEnabled(true);
    using Fit = engine::ui::ContentSizeFitter::FitMode;
    // Axis 1 is vertical and 0 horizontal. An unconstrained axis is left alone, since the fitter
    // does not control its size.
    if (fitter->verticalFit != Fit::Unconstrained) fitter->SetLayout(1);
    if (fitter->horizontalFit != Fit::Unconstrained) fitter->SetLayout(0);
  }
  // Called last and also without a fitter, so listeners see the finished state of the whole
  // subtree.
  if (m_OnUpdated) m_OnUpdated(*this);
}

// ---- ButtonListener / HomeButton ----

void ButtonListener::Awake() {
  engine::Handle<ButtonListener> self(this);
  // A Button takes precedence. The EventTrigger is used only when there is none, and then reacts
  // to pointer down, so one press is not reported through both.
  if (auto* button = GetComponent<engine::ui::Button>()) {
    button->onClick.Add([self] {
      if (ButtonListener* l = self.Get()) l->OnPressed();
    });
  } else if (auto* trigger = GetComponent<engine::ui::EventTrigger>()) {
    trigger->AddListener(engine::ui::EventTriggerType::PointerDown,
                         [self](engine::ui::PointerEventData&) {
                           if (ButtonListener* l = self.Get()) l->OnPressed();
                         });
  }
}

void HomeButton::Inject(engine::di::Container& container) {
  if (!m_QuorinZemba) m_QuorinZemba = container.TryResolve<IBannerAdvert>();
}

void HomeButton::OnPressed() {
  // Listeners run before the banner is hidden, and the banner step is skipped when no advert
  // service was bound.
  OnButtonPressed.Invoke();
  if (m_QuorinZemba) m_QuorinZemba->HideBanner();
}

// ---- SelfDestroy ----

void SelfDestroy::Awake() {
  m_Time = GetTime().TimeSinceStart();
}

void SelfDestroy::Update() {
  // The delay counts from Awake and must be exceeded: with a start at 10 and a delay of 2, the
  // object survives an update at exactly 12 and goes at the next later one.
  if (GetTime().TimeSinceStart() - m_Time > static_cast<double>(m_Delay)) {
    GetGameObject().Manager().Destroy(&GetGameObject());
  }
}

// ---- Awaker ----

void Awaker::Awake() {
  // The true argument includes inactive children, which are the ones this loop is after. They are
  // left active afterwards.
  for (AwakerTarget* target : GetGameObject().GetComponentsInChildren<AwakerTarget>(true)) {
    if (!target->WasAwoken && !target->GetGameObject().ActiveInHierarchy()) {
      target->GetGameObject().SetActive(true);
    }
  }
}

// ---- ScaleAnimation ----

void ScaleAnimation::OnEnable() {
  // Despite the flag's name, this starts the animation at every enable, not just the first.
  if (playOnAwake) Play();
}

void ScaleAnimation::Play(std::function<void()> onAnimationComplete) {
  // On an inactive object nothing starts and the callback is not called, so callers must not rely
  // on it there.
  if (!GetGameObject().ActiveInHierarchy()) return;
  StartCoroutine(Animate(std::move(onAnimationComplete)));
}

engine::Routine ScaleAnimation::Animate(std::function<void()> onAnimationComplete) {
  engine::Transform& transform = GetTransform();
  // Read once at the start: an ignored axis is written back with this value each frame, overriding
  // changes made elsewhere during the run.
  engine::Vector3 scale = transform.LocalScale();
  const auto& keys = curve.Keys();
  // Without a set duration the time of the last key is used and stored in the field, so later
  // plays reuse it even if the curve changes.
  if (duration <= 0.0f && !keys.empty()) duration = keys.back().time;
  float t = 0.0f;
  // Falls back to 1 so that an empty curve with no duration does not divide by zero.
  const float divisor = duration > 0.0f ? duration : 1.0f;
  while (t <= duration && Enabled()) {
    // Time is normalised before the lookup: with a duration of 2, half a second in reads the curve
    // at 0.25.
    const float v = curve.Evaluate(t / divisor);
    if (!ignoreX) scale.x = v;
    if (!ignoreY) scale.y = v;
    if (!ignoreZ) scale.z = v;
    transform.SetLocalScale(scale);
    co_await engine::NextFrame{};
    t += ignoreTimeScale ? GetTime().UnscaledDeltaTime() : GetTime().DeltaTime();
    // Restarts from zero and drops the overshoot. A looping animation therefore leaves the while
    // only once the component is disabled.
    if (loop && t > duration) t = 0.0f;
  }
  if (!keys.empty()) {
    const float v = curve.Evaluate(keys.back().time);
    transform.SetLocalScale({v, v, v});
  }
  // Also reached when disabling the component ended the loop early, so completion does not prove a
  // full run.
  if (onAnimationComplete) onAnimationComplete();
}

// ---- DirectionControls ----

void DirectionControls::Inject(engine::di::Container& container) {
  if (!m_UI) m_UI = container.TryResolve<engine::ui::UISystem>();
}

void DirectionControls::Awake() {
  for (const auto& c : GetGameObject().Components()) {
    // The first component that implements the receiver interface wins, in component order.
    if (auto* r = dynamic_cast<IDirectionControlsReceiver*>(c.get())) {
      m_Receiver = r;
      break;
    }
  }
  if (filterTouchByPosition && m_UI) {
    const float w = static_cast<float>(m_UI->ScreenWidth());
    const float h = static_cast<float>(m_UI->ScreenHeight());
    // The viewport rectangle holds fractions of the screen: a width of 0.5 on a 1920 pixel screen
    // gives 960. It is computed just once, so the UISystem has to be injected before Awake.
    m_TouchZoneRect = engine::Rect(viewportRect.x * w, viewportRect.y * h, viewportRect.width * w,
                                  viewportRect.height * h);
  }
}

bool DirectionControls::InZone(engine::Vector2 p) const {
  return !filterTouchByPosition || m_TouchZoneRect.Contains(p);
}

void DirectionControls::OnApplicationFocus(bool) {
  m_FocusTime = GetTime().UnscaledTime();
}

void DirectionControls::OnDisable() {
  // Stops drags until a new press, so movement made while disabled is not sent as one large step.
  m_IsHolding = false;
}

void DirectionControls::Update() {
  if (!m_UI || !m_Receiver) return;
  // Input is ignored for one second after any focus change, gained or lost, in unscaled time so
  // that a paused game does not prolong it.
  if (GetTime().UnscaledTime() - m_FocusTime < 1.0) return;
  // Only the first two pointers count; with filtering they must begin inside the zone.
  const int maxPointer = filterTouchByPosition ? 2 : 1;
  // A new press replaces the pointer followed so far, and pointer 0 wins if both go down together.
  // The early return means drags start from the next frame at the earliest.
  for (int id = 0; id < maxPointer; ++id) {
    const engine::Vector2 p = m_UI->PointerPosition(id);
    if (m_UI->GetPointerDown(id) && InZone(p)) {
      m_Pointer = id;
      m_IsHolding = true;
      m_LastMousePosition = p;
      m_Receiver->OnTouchDown();
      return;
    }
  }
  if (m_Pointer < 0) return;
  const engine::Vector2 p = m_UI->PointerPosition(m_Pointer);
  if (m_UI->GetPointer(m_Pointer) && !m_UI->GetPointerUp(m_Pointer) && InZone(p)) {
    if (m_IsHolding) {
      const float w = static_cast<float>(std::max(1, m_UI->ScreenWidth()));
      const float h = static_cast<float>(std::max(1, m_UI->ScreenHeight()));
      const engine::Vector2 d = p - m_LastMousePosition;
      // Drags are sent as a share of the screen times the sensitivity, independent of resolution:
      // 96 pixels on a width of 1920 with sensitivity 1 give 0.05.
      m_Receiver->OnDrag({d.x / w * sensivityX, d.y / h * sensivityY});
    }
    // Updated after the drag, so each one reports only the movement since the previous position.
    m_LastMousePosition = p;
  } else if (m_UI->GetPointerUp(m_Pointer) && InZone(p)) {
    m_IsHolding = false;
    m_Pointer = -1;
    m_Receiver->OnTouchUp();
  }
}

// ---- AnimationCurveExtensions ----

float AnimationCurveExtensions::GetMax(const engine::anim::AnimationCurve& curve,
                                       float checkInterval) {
  const auto& keys = curve.Keys();
  if (keys.empty()) return curve.Evaluate(0.0f);
  const float end = keys.back().time;
  float best = curve.Evaluate(0.0f);
  if (checkInterval > 0.0f) {
    // The time is multiplied out from the index instead of summed, which avoids growing rounding
    // error. With an end of 1 and an interval of 0.4 the samples are 0, 0.4 and 0.8, and the end
    // is added below.
    for (int i = 1; static_cast<float>(i) * checkInterval <= end; ++i) {
      best = std::max(best, curve.Evaluate(static_cast<float>(i) * checkInterval));
    }
  }
  // The end is checked separately because the steps may not land on it. A peak between two samples
  // is missed, so a smaller interval gives a closer result; an interval of zero or less compares
  // just the two ends.
  return std::max(best, curve.Evaluate(end));
}

}  // namespace foundation
