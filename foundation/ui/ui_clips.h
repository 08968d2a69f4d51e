#pragma once
// The timed clips a presentation waits on, drawn as motion of the object they play on: each
// clip is a state of the object's own animator, and the object's scale and alpha follow that
// state's clock, so what the player sees and what the presentation waits on end together (the
// wait ends at the clip's end event; an animator held still holds both).
//
//   auto& clips = panel.AddComponent<foundation::UiClips>();
//   clips.AddClip("ClaimIn", 0.35f, foundation::UiClips::Motion::PopIn);
//   co_await clips.Play("ClaimIn");

#include <string>
#include <string_view>
#include <vector>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::anim {
class Animator;
}
namespace engine::ui {
class CanvasGroup;
}

namespace foundation {

class UiClips : public engine::Component {
 public:
  enum class Motion {
    PopIn,    // grows in from small with a little overshoot, fading in
    PopOut,   // shrinks away, fading out (and stays hidden until another clip plays)
    Pulse,    // swells and settles back
    FadeOut,  // fades out where it stands (and stays hidden until another clip plays)
  };

  // A clip of `length` seconds (before the first Play; a later one rebuilds the animator).
  void AddClip(std::string name, float length, Motion motion);
  // Starts the clip; the wait ends at its end event (at once for a clip it does not have, or
  // when the animator is disabled or destroyed).
  engine::WaitUntil Play(const std::string& name);
  // The wait until the clip `name`, just played, has run `seconds` of its clock: a moment within
  // the clip that a presentation moves on at (an animator held still holds it). It ends at the
  // clip's end at the latest, and at once when that clip is not the one shown or the animator is
  // disabled or destroyed.
  engine::WaitUntil PlayedFor(const std::string& name, float seconds);

  engine::anim::Animator* GetAnimator() const { return m_Animator.Get(); }
  // The clip being shown (the last one played, empty before any).
  const std::string& Current() const { return m_Current; }
  // Stands the object at rest (full size, opaque) with no clip shown, as when it is shown again:
  // for an object whose clip was cut short while it stays on the screen.
  void Rest();

  void OnEnable() override;
  void LateUpdate() override;

 private:
  struct Clip {
    std::string name;
    float length = 0.0f;
    Motion motion = Motion::PopIn;
  };
  void EnsureAnimator();
  const Clip* Find(std::string_view name) const;
  void Pose(Motion motion, float t);

  std::vector<Clip> m_Clips;
  bool m_Built = false;
  std::string m_Current;
  engine::Handle<engine::anim::Animator> m_Animator;
  engine::Handle<engine::ui::CanvasGroup> m_Group;
};

}  // namespace foundation
