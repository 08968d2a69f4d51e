#pragma once
// A flag planted on the player's base for one attack another player made on it, bearing the
// attacker's avatar: on a segment for a robbery, on the ground (with a shadow) for an attack that
// stole nothing. A flag is shown exactly when its object is active; planting and pulling play
// its "In" and "Out" clips, and their routines run on the flag's own object.

#include <functional>
#include <string>

#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "online/i_attack_flags_source.h"

namespace home {

class DioramaPvpFlag : public engine::Component {
 public:
  // Clip lengths of the flag's animator states "In" and "Out", seconds.
  float m_InClipLength = 0.5f;
  float m_OutClipLength = 0.5f;
  float m_DelayBetweenFlagAnimationAndTooltip = 0.1f;

  void Awake() override;

  void Show(const online::ReceivedAttackFlagData& attack, bool showShadow);
  void Show(const std::string& attackId, const std::string& avatar, bool showShadow);
  // Deactivates the flag and clears its sprite; the attack id is kept.
  void Hide();
  // Plants the flag for a new attack; onAnimationComplete comes after the clip and the delay.
  void AnimateNewAttack(const online::NewReceivedAttack& attack, bool showShadow,
                        std::function<void(const online::NewReceivedAttack&)> onAnimationComplete);
  // Pulls the flag out (asked only of a shown flag), then hides it.
  void AnimateRevenge(std::function<void()> onAnimationComplete);

  bool IsShown() const;
  const std::string& GetAttackId() const { return m_AttackId; }
  const std::string& AvatarSprite() const { return m_AvatarSprite; }
  bool ShadowShown() const { return m_ShadowShown; }
  // The clip playing now ("In", "Out"), empty when none.
  const std::string& PlayingClip() const { return m_PlayingClip; }
  // How far the flag is in the ground: 0 held above the base before "In" (and after "Out"),
  // 1 planted. The clips move it over their lengths; the drawing follows it.
  float PlantedAmount() const { return m_Planted; }

 private:
  engine::Routine PlantRoutine(online::NewReceivedAttack attack,
                               std::function<void(const online::NewReceivedAttack&)> done);
  engine::Routine PullRoutine(std::function<void()> done);
  // Moves PlantedAmount from `from` to `to` over `seconds` of the flag's frame time.
  engine::Routine PlayClip(float seconds, float from, float to);

  std::string m_AttackId;
  std::string m_AvatarSprite;
  bool m_ShadowShown = false;
  std::string m_PlayingClip;
  float m_Planted = 1.0f;
};

}  // namespace home
