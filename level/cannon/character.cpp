/*
 * Keeps a carrier's current shot in step with its spawner and moves the carrier sideways from the
 * player's drags. Screen positions are projected onto the lane's ground, their sideways distance
 * is added to a movement buffer, and fixed steps spend that buffer at a limited speed within the
 * current chunk's width. The visual then eases after the physical position each frame.
 * Subscriptions are made in Awake, so the spawner, dispatcher and input must be set before it
 * runs.
 */
#include "level/cannon/character.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "game/progress/i_game_events_dispatcher.h"
#include "game/screens/i_camera_manager.h"
#include "level/cannon/cannon_spawner.h"
#include "level/cannon/game_input.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_fever.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"

namespace level {

// Covers a character destroyed without OnDestroy; after OnDestroy the handle is empty and nothing
// is removed twice.
Character::~Character() {
  if (CannonSpawner* spawner = m_SubscribedSpawner.Get()) {
    spawner->onSpawnCannon.Remove(m_SpawnToken);
  }
}

void Character::Awake() {
  if (m_CannonSpawner && !m_SubscribedSpawner) {
    m_SubscribedSpawner = m_CannonSpawner;
    m_SpawnToken = m_CannonSpawner->onSpawnCannon.Add([this](Shoot& shot) { SelectShoot(&shot); });
  }
  // A carrier built inside a scene that is still loading wakes after its cannon was spawned:
  // that cannon stays the current one (and gets the crowd) instead of the default shot.
  Shoot* spawned = nullptr;
  if (m_CannonSpawner) {
    // CurrentCannon may build the factory's default visual here, so m_DefaultShoot is used only
    // when there is no visual or it holds no shot.
    if (CannonVisual* visual = m_CannonSpawner->CurrentCannon()) {
      spawned = visual->GetComponentInChildren<Shoot>(/*includeInactive=*/true);
    }
  }
  SelectShoot(spawned ? spawned : m_DefaultShoot);
}

void Character::OnDestroy() {
  if (CannonSpawner* spawner = m_SubscribedSpawner.Get()) {
    spawner->onSpawnCannon.Remove(m_SpawnToken);
  }
  m_SubscribedSpawner = nullptr;
}

// Null only clears the current shot; the fever keeps the one it was last given.
void Character::SelectShoot(Shoot* shoot) {
  m_CurrentShoot = shoot;
  if (!shoot) return;
  if (m_ShootFever) m_ShootFever->SetShoot(shoot);
  if (m_CrowdController) shoot->SetCrowdController(m_CrowdController);
}

// With a spawner, the new shot arrives through onSpawnCannon, so it is selected here only once
// Awake has subscribed. Before that, Awake picks it up from the spawner.
void Character::ReInitialize() {
  if (m_CannonSpawner) {
    m_CannonSpawner->Init();
    m_CannonSpawner->SpawnEquippedCanon();
  } else if (m_DefaultShoot) {
    SelectShoot(m_DefaultShoot);
  }
}

void Character::SetIgnoreInput(bool ignore) {
  m_IgnoreInput = ignore;
  if (m_ShootFever) m_ShootFever->IgnoreInput = ignore;
  if (Shoot* shot = m_CurrentShoot.Get()) shot->FreezeShot = ignore;
}

void Character::Update() {
  if (!m_Visual) return;
  const engine::Vector3 target = Physic().Position();
  const engine::Vector3 from = m_Visual->Position();
  // The share of the remaining distance covered per frame: at 0.5, a gap of 4 shrinks to 2, then
  // 1. At 1 the visual snaps to the target, at 0 it stays put.
  const float k = std::clamp(m_VisualMovementRigidity, 0.0f, 1.0f);
  m_Visual->SetPosition(from + (target - from) * k);
}

Player::~Player() {
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnStartChunk.Remove(m_ChunkToken);
}

void Player::Awake() {
  Character::Awake();
  m_MaxMagnitudeX = m_DefaultMaxMagnitudeX;
  // Steps start from this stored position, not from the transform, so a local position set
  // elsewhere is overwritten by the next step.
  m_LocalPhysicPosition = Physic().LocalPosition();
  if (m_GameEventsDispatcher) {
    m_ChunkToken = m_GameEventsDispatcher->OnStartChunk.Add(
        [this](game::PlayedChunk* chunk) { OnStartChunk(AsLevelChunk(chunk)); });
  }
}

void Player::OnDestroy() {
  Character::OnDestroy();
  if (m_GameEventsDispatcher) m_GameEventsDispatcher->OnStartChunk.Remove(m_ChunkToken);
  m_GameEventsDispatcher = nullptr;
}

void Player::OnStartChunk(LevelChunk* chunk) {
  // Restoring the default first confines an override to its own chunk. If the limit drops from 4
  // to 2 while the carrier stands at 3, the next step's clamp brings it to 2 even without input.
  m_MaxMagnitudeX = m_DefaultMaxMagnitudeX;
  LevelDesignChunk* ld = chunk ? chunk->LDChunk() : nullptr;
  if (ld && ld->m_OverrideMaxXMovement) m_MaxMagnitudeX = ld->m_OverrideMaxXMovementValue;
}

void Player::FixedUpdate() {
  engine::Vector3 p = m_LocalPhysicPosition;
  if (Center) {
    // The negated comparison also stops on NaN. So tight a tolerance works because the last
    // centring step moves by exactly -x and lands on 0.
    if (!(std::fabs(p.x) > std::numeric_limits<float>::denorm_min())) {
      m_BufferedMovement = {};
      return;
    }
    // Replaces pending drags with the whole way back to the middle.
    m_BufferedMovement = engine::Vector3::Right() * -p.x;
  }
  engine::Vector3 step = m_BufferedMovement.Normalized() * m_MovementSpeed * GetTime().DeltaTime();
  // The last step is cut to what remains, preventing overshoot. At speed 10 and a delta of 0.02, a
  // buffer of 0.5 is spent as 0.2, 0.2 and 0.1.
  if (step.Magnitude() > m_BufferedMovement.Magnitude()) {
    step = m_BufferedMovement;
    m_BufferedMovement = {};
  } else {
    m_BufferedMovement = m_BufferedMovement - step;
  }
  // Only x is limited. The limit must not be negative, since std::clamp needs ordered bounds.
  p.x = std::clamp(p.x + step.x, -m_MaxMagnitudeX, m_MaxMagnitudeX);
  p.y += step.y;
  p.z += step.z;
  m_LocalPhysicPosition = p;
  // The physics world of this layer has no body for the carrier: both ways set the position.
  Physic().SetLocalPosition(p);
}

HumanPlayer::~HumanPlayer() {
  Unsubscribe();
}

void HumanPlayer::SetGameInput(GameInput* input) {
  m_GameInput = input;
}

void HumanPlayer::Awake() {
  Player::Awake();
  if (!m_GameInput) return;
  m_DownToken = m_GameInput->OnInputDown.Add([this](engine::Vector3 at) { OnInputDown(at); });
  m_StayToken = m_GameInput->OnInputStay.Add([this](engine::Vector3 at) { OnInputStay(at); });
}

void HumanPlayer::OnDestroy() {
  Player::OnDestroy();
  Unsubscribe();
}

// Called from both OnDestroy and the destructor; clearing the handle makes the second call do
// nothing.
void HumanPlayer::Unsubscribe() {
  if (GameInput* input = m_GameInput.Get()) {
    input->OnInputDown.Remove(m_DownToken);
    input->OnInputStay.Remove(m_StayToken);
  }
  m_GameInput = nullptr;
}

// Intersects the screen ray with the plane through the carrier whose normal is the lane's up. From
// 10 above that plane with a direction whose up part is -0.5, t is -10 / -0.5 = 20.
std::optional<engine::Vector3> HumanPlayer::GroundPoint(engine::Vector3 screenPoint) const {
  if (!m_CameraManager) return std::nullopt;
  const game::Ray ray = m_CameraManager->ScreenPointToRay(screenPoint);
  const engine::Transform& physic = Physic();
  const engine::Transform* lane = physic.Parent();
  const engine::Vector3 up = lane ? lane->Up() : engine::Vector3::Up();
  const float denom = engine::Vector3::Dot(ray.direction, up);
  if (!(denom < -1e-6f)) return std::nullopt;  // level with the ground or looking up
  const float t = engine::Vector3::Dot(physic.Position() - ray.origin, up) / denom;
  // A negative t puts the ground behind the ray's origin; the negated test also refuses NaN.
  if (!(t >= 0.0f) || !std::isfinite(t)) return std::nullopt;
  return ray.origin + ray.direction * t;
}

// Both points are projected through the camera as it stands now, so camera travel between two
// events doesn't count as dragging. If either misses the ground, the drag is 0.
float HumanPlayer::DragSideways(engine::Vector3 from, engine::Vector3 to) const {
  const std::optional<engine::Vector3> a = GroundPoint(from);
  const std::optional<engine::Vector3> b = GroundPoint(to);
  if (!a || !b) return 0.0f;
  const engine::Transform* lane = Physic().Parent();
  const engine::Vector3 right = lane ? lane->Right() : engine::Vector3::Right();
  return engine::Vector3::Dot(*b - *a, right);
}

void HumanPlayer::OnInputDown(engine::Vector3 screenPoint) {
  m_LastMousePoint = screenPoint;
}

void HumanPlayer::OnInputStay(engine::Vector3 screenPoint) {
  InputMove(DragSideways(m_LastMousePoint, screenPoint));
  // Updated even while InputMove refuses drags, so the carrier doesn't jump by the skipped
  // distance once input is accepted again.
  m_LastMousePoint = screenPoint;
}

void HumanPlayer::InputMove(float sideways) {
  // Drags are dropped while centring, as FixedUpdate replaces the buffer then anyway.
  if (m_IgnoreInput || Center) return;
  m_BufferedMovement = m_BufferedMovement + engine::Vector3::Right() * (sideways * m_InputSensitivity);
}

}  // namespace level
