#pragma once
// Plays the cannon's "Shoot" animation from its start on every volley of the shot beside it
// (the Shoot among the children of this object's parent).

#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine::anim {
class Animator;
}

namespace level {

class Shoot;

class ShootAnimation : public engine::Component {
 public:
  static constexpr const char* kShootState = "Shoot";

  float m_AnimatorSpeed = 1.0f;

  void SetAnimator(engine::anim::Animator* animator) { m_Animator = animator; }

  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  void OnFireUnits();

  engine::anim::Animator* m_Animator = nullptr;
  engine::Handle<Shoot> m_Shoot;
  engine::EventToken m_FireToken = 0;
};

}  // namespace level
