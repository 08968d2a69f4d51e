#pragma once
// Sets animator parameters and waits for the end of an animation.

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::anim {
class Animator;
}

namespace foundation {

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

}  // namespace foundation
