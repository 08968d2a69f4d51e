/*
 * Ties a champion's unit to its scene body: each update advances the behaviour and the health bar,
 * and the view direction reaches the behaviour only when it changes. That direction is the angle
 * between where the camera looks and where the unit moves, so it picks the timeline track that
 * fits the camera. Death is finished by the behaviour, whose callback sets the flag that
 * ShouldDisappear reports. The pool has to hand over the engine and the camera before a body is
 * set up, because setup already asks for the view direction.
 */
#include "battle/champions/champion_bridge.h"

#include <cmath>
#include <numbers>

#include "battle/bridge/game_controller_bridge.h"
#include "battle/core/unit_data.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/screens/i_camera_manager.h"

namespace battle {

// A body without an attackable, or with a maximum of 0 or less, counts as empty, which also avoids
// dividing by zero. A life of 400 out of 800 gives 0.5; the result is not clamped here.
float ChampionBridge::HealthFactor() const {
  if (!m_Attackable || m_Attackable->DefaultMaxLife <= 0) return 0.0f;
  return static_cast<float>(m_Attackable->CurrentLife) /
         static_cast<float>(m_Attackable->DefaultMaxLife);
}

AnimationDirection ChampionBridge::ViewDirection() const {
  const engine::Vector3 forward =
      m_CameraManager ? m_CameraManager->Forward() : engine::Vector3::Forward();
  // A champion that stands still has a zero direction, so its default direction is used and it
  // keeps a defined facing. Without a movement the world's forward stands in.
  const Vector3 move = m_Movement ? (IsZeroVector(m_Movement->Direction) ? m_Movement->DefaultDirection
                                                                         : m_Movement->Direction)
                                  : Vector3::Forward();
  const float from = std::atan2(forward.x, forward.z);
  const float to = std::atan2(move.x, move.z);
  float degrees = (to - from) * 180.0f / std::numbers::pi_v<float>;
  // Both angles come from atan2, so their difference can be negative: a camera facing +x (90) and
  // a move along +z (0) give -90, which becomes 270.
  if (degrees < 0.0f) degrees += 360.0f;
  return DirectionFromAngle(degrees);
}

void ChampionBridge::SetComponentsInternal(const UnitData& unitData) {
  m_ShouldDisappear = false;
  // The body faces the way the champion walks: its attack and detection shapes lie in front.
  if (m_Movement && !IsZeroVector(m_Movement->DefaultDirection)) {
    GetTransform().SetRotation(engine::Quaternion::LookRotation(m_Movement->DefaultDirection));
  }
  m_AnimationDirection = ViewDirection();
  ChampionContext context;
  if (GameControllerBridge* bridge = EngineBridge()) context.Controller = &bridge->Controller();
  context.ChampionTransform = &GetTransform();
  context.Scenes = &Scenes();
  if (m_ChampionBehaviour) {
    if (auto* simple = SimpleBehaviour()) {
      // The handler captures this, which works because the bridge owns the behaviour that calls
      // it. Other marker names are ignored here.
      simple->m_OnMarker = [this](const std::string& name) {
        if (name == ChampionStatePlayableDirector::kDisappearMarker) OnChampionDisappearedByAnimation();
      };
    }
    m_ChampionBehaviour->Init(unitData.Level(), context, m_Unit, m_Movement, m_AnimationDirection,
                              &m_ChampionCooldownBar);
  }
  m_CanvasVisible = true;
  m_ChampionHealthBar.Init(HealthFactor());
}

// With a behaviour, the flag waits for its callback, so the body stays until the behaviour reports
// the death as done. Without one there is nothing to wait for.
void ChampionBridge::DieInternal() {
  if (m_ChampionBehaviour) {
    m_ChampionBehaviour->Die([this] { m_ShouldDisappear = true; });
  } else {
    m_ShouldDisappear = true;
  }
}

void ChampionBridge::UpdateComponentDataInternal(float deltaTime) {
  if (m_ChampionBehaviour) m_ChampionBehaviour->UpdateBehaviour(deltaTime);
  m_ChampionHealthBar.Update(deltaTime);
}

void ChampionBridge::UpdateUnitFromComponentsDataInternal() {
  const AnimationDirection direction = ViewDirection();
  if (direction != m_AnimationDirection) {
    m_AnimationDirection = direction;
    if (m_ChampionBehaviour) m_ChampionBehaviour->SetAnimationDirection(direction);
  }
}

void ChampionBridge::OnAttacked(std::int32_t damage, DamageSource damageSource,
                                DamageType damageType) {
  UnitBridgeBase::OnAttacked(damage, damageSource, damageType);
  m_LastColorAnimation = "Hit";
  // The factor is read after the base class has handled the hit, so the bar shows the life as it
  // stands then.
  m_ChampionHealthBar.SetFactor(HealthFactor());
}

void ChampionBridge::OnPortalIn() { m_LastColorAnimation = "PortalIn"; }
void ChampionBridge::OnPortalOut() { m_LastColorAnimation = "PortalOut"; }
void ChampionBridge::OnTurbo() { m_LastColorAnimation = "Turbo"; }

void ChampionBridge::CleanBeforePoolingInternal() {
  if (m_ChampionBehaviour) m_ChampionBehaviour->Deinit();
  // The body is reused, so the flag must not carry over from the unit that died.
  m_ShouldDisappear = false;
  m_CanvasVisible = false;
}

ChampionPool::ChampionPool(GameControllerBridge& bridge, engine::SceneManager& scenes,
                           Instantiator instantiator, std::string templateLink,
                           const game::ICameraManager* cameraManager)
    : GameControllerPool(scenes, std::move(instantiator), "ChampionBridge"),
      m_Bridge(&bridge),
      m_TemplateLink(std::move(templateLink)),
      m_CameraManager(cameraManager) {}

// The camera may be null; ViewDirection then measures from the world's forward.
void ChampionPool::InitializeEntity(ChampionBridge& entity) {
  entity.SetEngine(*m_Bridge, m_Bridge->World(), m_Bridge->m_Layers);
  entity.SetDependencies(m_CameraManager);
}

}  // namespace battle
