/*
 * Chooses the picture a unit's billboard shows and keeps it with its colours in one renderer
 * state. Awake builds the child transforms and points the animator at that state, so reactions
 * tint the same data. SetData binds a definition and movement record for one life,
 * UpdateCurrentAnimation turns direction and time into a sprite, and ResetVisual lets go of both.
 * The sprite pointer refers into the clip's list, so the clip must stay alive while it is shown.
 */
#include "battle/bridge/unit_opti_bridge_2d.h"

#include <cmath>
#include <utility>

#include "battle/bridge/unit_animator.h"
#include "engine/scene/game_object.h"

namespace battle {

void UnitOptiBridge2d::Awake() {
  engine::GameObject& go = GetGameObject();
  if (!m_Visual3DParent) m_Visual3DParent = &go.CreateChild("Visual3D").GetTransform();
  if (!m_Visual2DParent) m_Visual2DParent = &go.CreateChild("Visual2D").GetTransform();
  if (!m_Flag2DRootTransform) {
    m_Flag2DRootTransform = &m_Visual2DParent->GetGameObject().CreateChild("Flag").GetTransform();
  }
  // Room for the flag a giant may be lent, so that lending it allocates nothing.
  m_Flag2DRootTransform->GetGameObject().ReserveChildren(1);
  m_SpriteTransform = &m_Visual2DParent->GetGameObject().CreateChild("Sprite").GetTransform();
  if (!m_UnitAnimator) m_UnitAnimator = GetComponent<UnitAnimator>();
  if (m_UnitAnimator) {
    if (!m_UnitAnimator->m_Target) m_UnitAnimator->m_Target = &m_Renderer;
    // The animator scales the child sprite, which leaves the giant scale and vertical offset on
    // its parent untouched.
    if (!m_UnitAnimator->m_TargetTransform) m_UnitAnimator->m_TargetTransform = m_SpriteTransform;
  }
  // A per-unit generator: frame offsets differ between units but every run repeats.
  m_RandomState = static_cast<std::uint32_t>(InstanceId() * 2654435761u) | 1u;
}

void UnitOptiBridge2d::SetData(int teamId, UnitType unitType,
                               std::shared_ptr<UnitVisualDefinition> definition,
                               std::shared_ptr<MovementOpti> movement) {
  m_Movement = std::move(movement);
  m_VisualDefinition = std::move(definition);
  m_Renderer.teamColor =
      m_Visuals2dData ? m_Visuals2dData->GetTeamColor(teamId, unitType) : engine::Color::White();
  m_Renderer.color = engine::Color::Black();
  // The animator blends from these colours and returns to them, so it must get the team colour
  // just chosen; otherwise a reused unit would fall back to the previous one.
  if (m_UnitAnimator)
    m_UnitAnimator->SetOriginalColor(engine::Color::Black(), m_Renderer.teamColor);
  if (m_Visual2DParent) {
    engine::Vector3 p = m_Visual2DParent->LocalPosition();
    p.y = m_VisualDefinition ? m_VisualDefinition->VerticalOffset() : 0.0f;
    m_Visual2DParent->SetLocalPosition(p);
    // Starting from one also clears the scale left behind when this visual last served a giant.
    engine::Vector3 scale = engine::Vector3::One();
    if (unitType == UnitType::GIANT && m_VisualDefinition) {
      scale = m_VisualDefinition->GetGiantScale(teamId);
    }
    m_Visual2DParent->SetLocalScale(scale);
    m_Visual2DParent->GetGameObject().SetActive(true);
  }
  m_Renderer.targetDifFactor = m_VisualDefinition ? m_VisualDefinition->DiffFactor() : 0.0f;
  m_Renderer.grayColorLightFactor =
      m_VisualDefinition ? m_VisualDefinition->GrayLightFactor() : 0.0f;
  m_CurrentAnimation =
      m_VisualDefinition ? m_VisualDefinition->GetAnimation(EAnimationId::Run) : nullptr;
  m_Offset = 0;
  if (m_CurrentAnimation && m_CurrentAnimation->Frames() > 0) {
    // The state advances with each use, so a reused unit can get a new offset. The low 8 bits are
    // dropped because they repeat quickly in this kind of generator. The remainder lies in
    // 0..Frames()-1: a shifted value of 1003 with 8 frames gives offset 3.
    m_RandomState = m_RandomState * 1664525u + 1013904223u;
    m_Offset = static_cast<int>((m_RandomState >> 8) %
                                static_cast<std::uint32_t>(m_CurrentAnimation->Frames()));
  }
  m_Renderer.sprite = nullptr;  // until the first update
}

void UnitOptiBridge2d::PlayUnitAnimation(EAnimType type) {
  // While inactive, a reaction is neither counted nor played. Modifiers below are counted
  // regardless, because their stops must match their plays.
  if (!GetGameObject().ActiveInHierarchy()) return;
  ++m_Reactions[static_cast<int>(type)];
  if (m_UnitAnimator) m_UnitAnimator->Play(type);
}

void UnitOptiBridge2d::PlayUnitModifierAnimation(EModifierType type) {
  ++m_Modifiers[static_cast<int>(type)];
  if (m_UnitAnimator) m_UnitAnimator->Play(type);
}

void UnitOptiBridge2d::StopUnitModifierAnimation(EModifierType type) {
  --m_Modifiers[static_cast<int>(type)];
  if (m_UnitAnimator) m_UnitAnimator->Stop(type);
}

void UnitOptiBridge2d::SetForward(engine::Vector3 direction) {
  if (m_Visual3DParent) m_Visual3DParent->SetRotation(engine::Quaternion::LookRotation(direction));
}

void UnitOptiBridge2d::UpdateCurrentAnimation(const engine::Quaternion& lookAt,
                                              engine::Vector2 cameraForward, float time) {
  if (m_Visual2DParent) m_Visual2DParent->SetRotation(lookAt);
  const engine::Vector3 d = m_Movement ? m_Movement->Direction : engine::Vector3();
  m_Angle = SignedGroundAngle(cameraForward.x, cameraForward.y, d.x, d.z);
  // Without a clip the angle is still updated, but side and frame keep their last values.
  if (!m_CurrentAnimation) {
    m_Renderer.sprite = nullptr;
    return;
  }
  m_Direction = m_CurrentAnimation->DirectionForAngle(m_Angle);
  const std::vector<Sprite>& list = m_CurrentAnimation->SpritesFor(m_Direction);
  // The index is used unchecked below, so for a non-empty list it must lie within that list's
  // size.
  m_Frame = m_CurrentAnimation->FrameIndex(time, m_Offset, static_cast<int>(list.size()));
  m_Renderer.sprite = list.empty() ? nullptr : &list[static_cast<std::size_t>(m_Frame)];
}

void UnitOptiBridge2d::ResetVisual() {
  m_Movement.reset();
  m_VisualDefinition.reset();
  // This raw pointer was obtained from the definition released above, so it is cleared with it.
  m_CurrentAnimation = nullptr;
  m_Renderer.sprite = nullptr;
  m_Renderer.color = engine::Color::Black();
  // Modifier counts restart for the next life, while the reaction counts run on.
  for (int& m : m_Modifiers) m = 0;
}

}  // namespace battle
