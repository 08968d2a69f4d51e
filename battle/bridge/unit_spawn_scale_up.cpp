/*
 * Grows an object from its start scale to its end scale in a coroutine, begun anew whenever the
 * component is enabled.
 */
#include "battle/bridge/unit_spawn_scale_up.h"

#include "engine/scene/game_object.h"
#include "engine/time/time.h"

namespace battle {

void UnitSpawnScaleUp::OnEnable() {
  if (!m_ScaleTarget) m_ScaleTarget = &GetTransform();
  // Applied before the coroutine starts, so the start scale also holds during the delay.
  m_ScaleTarget->SetLocalScale(engine::Vector3::One() * m_StartScale);
  m_ScaleTween = StartCoroutine(ScaleUp());
}

void UnitSpawnScaleUp::OnDisable() {
  StopCoroutine(m_ScaleTween);
  m_ScaleTween = {};
}

engine::Routine UnitSpawnScaleUp::ScaleUp() {
  if (m_Delay > 0.0f) co_await engine::WaitForSeconds{m_Delay};
  float elapsed = 0.0f;
  while (elapsed < m_Time) {
    co_yield nullptr;
    elapsed += GetTime().DeltaTime();
    const float t = m_Time > 0.0f ? (elapsed < m_Time ? elapsed / m_Time : 1.0f) : 1.0f;
    const float k = engine::anim::Evaluate(m_Ease, t);
    // With start 0.5, end 1.0 and an eased value of 0.5, the scale is 0.75.
    m_ScaleTarget->SetLocalScale(engine::Vector3::One() *
                                 (m_StartScale + (m_EndScale - m_StartScale) * k));
  }
  // Sets the exact end scale, also when m_Time is zero and the loop never ran.
  m_ScaleTarget->SetLocalScale(engine::Vector3::One() * m_EndScale);
}

}  // namespace battle
