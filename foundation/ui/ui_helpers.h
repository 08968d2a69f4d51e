#pragma once
// Small components and functions that screens and scene objects attach or call: an animator
// driver that waits for an animation's end event, tabs, layout refreshers, button listeners,
// timed self-destruction, awakening of inactive children, a curve-driven scale animation,
// drag direction controls, and curve and layer helpers.

#include <functional>
#include <vector>

#include "engine/anim/animation_curve.h"
#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "engine/ui/rect.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class Button;
class ContentSizeFitter;
class RectTransform;
class UISystem;
}  // namespace engine::ui

namespace foundation {

class IBannerAdvert;

// Sets animator parameters and waits for the end of an animation: the clip's event calling
// "OnAnimationEventSent" ends the wait (a clip without that event never ends it).
class AnimatorTrigger : public engine::Component {
 public:
  static constexpr const char* EventFunction = "OnAnimationEventSent";

  void Awake() override;
  void OnDestroy() override;
  void SetTrigger(int id);
  void SetBool(int id, bool value);
  void SetAnimationSpeed(float speed);
  engine::Routine TriggerAnimation(int id);
  void OnAnimationEventSent() { m_IsAnimating = false; }
  bool IsAnimating() const { return m_IsAnimating; }

 private:
  engine::Handle<engine::anim::Animator> m_Animator;
  bool m_IsAnimating = false;
  engine::EventToken m_Token = 0;
};

class UITab : public engine::Component {
 public:
  engine::Handle<engine::ui::Button> m_TabButton;
  std::vector<engine::Handle<engine::GameObject>> m_ActiveObjectsWhenEnabled;
  std::vector<engine::Handle<engine::GameObject>> m_ActiveObjectsWhenDisabled;

  engine::ui::Button* TabButton() const { return m_TabButton.Get(); }
  void SetTabAvailability(bool isEnabled);
};

// Whenever enabled: at the end of the frame, lays its target out at once.
class ForceUiRefresh : public engine::Component {
 public:
  engine::Handle<engine::ui::RectTransform> m_TargetLayoutRoot;
  void OnEnable() override;
  int Refreshes() const { return m_Refreshes; }

 private:
  engine::Routine RefreshAtEndOfFrame();
  int m_Refreshes = 0;
};

class ContentSizeFitterUpdater : public engine::Component {
 public:
  std::vector<engine::Handle<ContentSizeFitterUpdater>> m_ChildContentSizeFittersUpdaters;
  // Children first (depth first, list order), then its own fitter: off and on, vertical fit,
  // then horizontal fit.
  void UpdateContentSizeFitters();
  // Called with this updater after its own fitter was refreshed (tests, tools).
  std::function<void(ContentSizeFitterUpdater&)> m_OnUpdated;

 private:
  engine::Handle<engine::ui::ContentSizeFitter> m_ContentSizeFitter;
  bool m_Looked = false;
};

// Calls OnPressed on a click of its object's button, else on a press of its event trigger.
class ButtonListener : public engine::Component {
 public:
  void Awake() override;

 protected:
  virtual void OnPressed() = 0;
};

class HomeButton : public ButtonListener {
 public:
  engine::Event<void()> OnButtonPressed;
  IBannerAdvert* m_QuorinZemba = nullptr;
  void Inject(engine::di::Container& container) override;

 protected:
  void OnPressed() override;
};

// Destroys its object once more than `m_Delay` seconds of game time have passed.
class SelfDestroy : public engine::Component {
 public:
  float m_Delay = 1.0f;
  void Awake() override;
  void Update() override;

 private:
  double m_Time = 0.0;
};

class AwakerTarget : public engine::Component {
 public:
  bool WasAwoken = false;
  void Awake() override { WasAwoken = true; }
};

// Activates every not-yet-woken, inactive AwakerTarget among its children when created.
class Awaker : public engine::Component {
 public:
  void Awake() override;
};

class ScaleAnimation : public engine::Component {
 public:
  float duration = 1.0f;
  engine::anim::AnimationCurve curve;
  bool playOnAwake = true;
  bool loop = false;
  bool ignoreX = false;
  bool ignoreY = false;
  bool ignoreZ = false;
  bool ignoreTimeScale = false;

  bool PlayOnAwake() const { return playOnAwake; }
  bool Loop() const { return loop; }
  void OnEnable() override;
  void Play(std::function<void()> onAnimationComplete = nullptr);

 private:
  engine::Routine Animate(std::function<void()> onAnimationComplete);
};

class IDirectionControlsReceiver {
 public:
  virtual ~IDirectionControlsReceiver() = default;
  virtual void OnTouchDown() = 0;
  virtual void OnDrag(engine::Vector2 direction) = 0;
  virtual void OnTouchUp() = 0;
};

class DirectionControls : public engine::Component {
 public:
  float sensivityX = 100.0f;
  float sensivityY = 100.0f;
  bool filterTouchByPosition = false;
  engine::Rect viewportRect{0.0f, 0.0f, 1.0f, 1.0f};
  engine::ui::UISystem* m_UI = nullptr;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Update() override;
  void OnDisable() override;
  // The application gained or lost focus: input is ignored for 1 s of real time.
  void OnApplicationFocus(bool focus);

 private:
  bool InZone(engine::Vector2 p) const;
  IDirectionControlsReceiver* m_Receiver = nullptr;
  engine::Vector2 m_LastMousePosition;
  engine::Rect m_TouchZoneRect;
  bool m_IsHolding = false;
  double m_FocusTime = -1000.0;
  int m_Pointer = -1;
};

namespace AnimationCurveExtensions {
inline constexpr float DefaultTimeStep = 1.0f / 60.0f;
// The largest value sampled at 0, step, 2·step, … up to the last key's time, and at it.
float GetMax(const engine::anim::AnimationCurve& curve, float checkInterval = DefaultTimeStep);
}  // namespace AnimationCurveExtensions

namespace LayerHelper {
inline bool IsObjectInLayerMask(const engine::GameObject& object, int mask);
}  // namespace LayerHelper

}  // namespace foundation

#include "engine/scene/game_object.h"

namespace foundation::LayerHelper {
inline bool IsObjectInLayerMask(const engine::GameObject& object, int mask) {
  const int layer = object.Layer();
  return layer >= 0 && layer < 32 && (mask & (1 << layer)) != 0;
}
}  // namespace foundation::LayerHelper
