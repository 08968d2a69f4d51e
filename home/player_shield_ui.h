#pragma once
// The base's shields on the home screen: one slot per shield the base can hold, full or empty.
// Enabled, it shows the count at once (the count before the last match while a change waits to
// be played); RefreshShieldUI then plays what changed since the match began: the shields
// collected fill their slots one after the other, then the broken ones empty from the top.
// Played changes are cleared from the shield service's counters, so they play once.
//
// A slot takes the triggers "ShieldOn" (a shield is added), "ShieldBroken" (a shield breaks),
// "AlreadyOn" and "AlreadyOff" (shown full or empty at once); the two animations are clips of
// kAnimationSeconds on the full shield (it pops in, or shrinks away) and report their end at
// the clip's end.
//
//   auto& widget = go.AddComponent<PlayerShieldUI>();
//   widget.m_Shields = {slot0, slot1, slot2};  // PlayerShieldSlot handles, slot 0 first
//   widget.RefreshShieldUI();                  // the entry sequence's shield update

#include <memory>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "game/rewards/i_sequence_trigger.h"

namespace engine {
class GameObject;
}
namespace foundation {
class UiClips;
}
namespace online {
class IPlayerShieldManager;
}

namespace home {

class PlayerShieldSlot : public engine::Component {
 public:
  static constexpr float kAnimationSeconds = 0.35f;
  static constexpr std::string_view kShieldOn = "ShieldOn";
  static constexpr std::string_view kShieldBroken = "ShieldBroken";
  static constexpr std::string_view kAlreadyOn = "AlreadyOn";
  static constexpr std::string_view kAlreadyOff = "AlreadyOff";

  void SetTrigger(std::string_view trigger);
  void Update() override;
  void OnDisable() override;

  bool IsFull() const { return m_Full; }
  bool IsAnimating() const { return m_Animating; }
  // The trigger of the last animation (empty after an "Already" one).
  const std::string& LastAnimation() const { return m_LastAnimation; }

  engine::Handle<engine::GameObject> m_FullVisual;
  engine::Handle<engine::GameObject> m_EmptyVisual;
  // The full shield's clips, one per animation (without them the animation is a timed wait).
  engine::Handle<foundation::UiClips> m_Clips;
  engine::Event<void()> OnAnimationEnded;

 private:
  void Show(bool full);

  bool m_Full = false;
  bool m_Animating = false;
  bool m_Target = false;
  float m_Elapsed = 0.0f;
  engine::WaitUntil m_ClipEnd;
  std::string m_LastAnimation;
};

class PlayerShieldUI : public engine::Component {
 public:
  std::vector<engine::Handle<PlayerShieldSlot>> m_Shields;
  bool m_AnimationsEnabled = true;
  online::IPlayerShieldManager* m_ShieldManager = nullptr;

  void Inject(engine::di::Container& container) override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void RefreshShieldUI();
  bool NeedsToAnimate() const { return m_NeedsToAnimate; }
  bool IsAnimating() const { return m_Animation.IsRunning(); }

 private:
  void Subscribe();
  engine::Routine Animate();

  bool m_NeedsToAnimate = false;
  engine::RoutineHandle m_Animation;
  engine::EventToken m_CountToken = 0;
  bool m_Subscribed = false;
};

// The entry sequence's update presentation of the home screen's shields: always due; after
// 0.3 s it has the widget play what changed and ends.
class UpdateShieldsSequenceTrigger final : public game::ISequenceTrigger {
 public:
  static constexpr float kDelaySeconds = 0.3f;
  explicit UpdateShieldsSequenceTrigger(engine::Handle<PlayerShieldUI> armoryPlayerShieldUI)
      : m_PlayerShieldUI(std::move(armoryPlayerShieldUI)) {}
  bool ShouldTriggerSequence() const override { return true; }
  engine::Routine TriggerSequence() override;

 private:
  engine::Handle<PlayerShieldUI> m_PlayerShieldUI;
};

// The widget's three slots in a row under `parent` (inactive until its fields are read).
PlayerShieldUI& BuildPlayerShieldUI(engine::GameObject& parent, int slots);

}  // namespace home
