#pragma once
// Cannon carriers. A Character ties together its current Shoot, the crowd that receives fired
// units, the fever gauge and the cannon spawner; Player adds the sideways movement along the
// foot of the lane; HumanPlayer drives that movement from the level's touch input.
//
// Sideways movement, after each physics step: the finger queues a sideways distance in
// m_BufferedMovement, which the carrier covers at m_MovementSpeed, the position clamped to
// +-m_MaxMagnitudeX (2, or the chunk's override when it asks for one). Moving against the edge
// uses the queued distance up without moving. While Center is set the queue is replaced by the
// way back to x = 0, which the carrier reaches exactly and then holds.
//
// Collaborators are set before the carrier's object is first activated; its Awake is the
// creation step.

#include <optional>

#include "engine/event.h"
#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {
class ICameraManager;
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class CannonSpawner;
class GameInput;
class IShotCrowd;
class LevelChunk;
class Shoot;
class ShootFever;

class Character : public engine::Component {
 public:
  ~Character() override;

  // The physics object (this object when unset), the visible model (may be none).
  void SetPhysic(engine::Transform* physic) { m_Physic = physic; }
  void SetVisual(engine::Transform* visual) { m_Visual = visual; }
  void SetShootFever(ShootFever* fever) { m_ShootFever = fever; }
  void SetCannonSpawner(CannonSpawner* spawner) { m_CannonSpawner = spawner; }
  void SetDefaultShoot(Shoot* shoot) { m_DefaultShoot = shoot; }

  float m_VisualMovementRigidity = 0.25f;

  IShotCrowd* CrowdController() const { return m_CrowdController; }
  Shoot* GetShoot() const { return m_CurrentShoot.Get(); }
  engine::Transform& Physic() const { return m_Physic ? *m_Physic : GetTransform(); }
  engine::Transform* Visuals() const { return m_Visual; }
  ShootFever* GetShootFever() const { return m_ShootFever; }
  CannonSpawner* GetCannonSpawner() const { return m_CannonSpawner; }
  bool IgnoreInput() const { return m_IgnoreInput; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  void SelectShoot(Shoot* shoot);
  // The spawner's equipped cannon (the current shot stays when none is equipped), or the
  // default shot without a spawner.
  void ReInitialize();
  void SetIgnoreInput(bool ignore);
  // The crowd reaches the shot at the next SelectShoot.
  virtual void SetCrowdController(IShotCrowd* crowd) { m_CrowdController = crowd; }

 protected:
  engine::Transform* m_Physic = nullptr;
  engine::Transform* m_Visual = nullptr;
  ShootFever* m_ShootFever = nullptr;
  IShotCrowd* m_CrowdController = nullptr;
  CannonSpawner* m_CannonSpawner = nullptr;
  Shoot* m_DefaultShoot = nullptr;
  engine::Handle<Shoot> m_CurrentShoot;
  bool m_IgnoreInput = false;

 private:
  engine::Handle<CannonSpawner> m_SubscribedSpawner;
  engine::EventToken m_SpawnToken = 0;
};

class Player : public Character {
 public:
  ~Player() override;

  float m_MovementSpeed = 10.0f;
  float m_DefaultMaxMagnitudeX = 2.0f;
  bool m_MoveRigidbody = false;
  bool Center = false;

  // The event bus, whose chunk starts set the sideways limit.
  void SetGameEventsDispatcher(game::IGameEventsDispatcher* dispatcher) { m_GameEventsDispatcher = dispatcher; }

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  // Replaces the queued movement (AI players aim this way).
  void SetMovement(engine::Vector3 movement) { m_BufferedMovement = movement; }
  engine::Transform& PhysicTransform() const { return Physic(); }
  float MaxMagnitudeX() const { return m_MaxMagnitudeX; }
  engine::Vector3 BufferedMovement() const { return m_BufferedMovement; }
  void OnStartChunk(LevelChunk* chunk);

 protected:
  engine::Vector3 m_BufferedMovement;
  float m_MaxMagnitudeX = 2.0f;

 private:
  game::IGameEventsDispatcher* m_GameEventsDispatcher = nullptr;
  engine::EventToken m_ChunkToken = 0;
  engine::Vector3 m_LocalPhysicPosition;
};

// The finger drags the ground: a drag from one screen point to another moves the carrier
// sideways by as much as the ground drawn under those points lies apart across the lane (the
// rendering camera's rays meeting the plane the carrier stands on), times m_InputSensitivity.
// Both points are read through the camera of the frame, so a camera that follows the carrier
// moves nothing under a finger held still.
class HumanPlayer : public Player {
 public:
  ~HumanPlayer() override;

  float m_InputSensitivity = 1.0f;

  void SetGameInput(GameInput* input);
  void SetCameraManager(const game::ICameraManager* cameras) { m_CameraManager = cameras; }

  void Awake() override;
  void OnDestroy() override;

  void OnInputDown(engine::Vector3 screenPoint);
  void OnInputStay(engine::Vector3 screenPoint);
  // Queues a sideways distance (world units along the lane's right); ignored while input is
  // ignored or centring.
  void InputMove(float sideways);
  // Where the ground the carrier stands on shows at a screen point; none when the camera's ray
  // through it does not come down to the ground (or there is no camera).
  std::optional<engine::Vector3> GroundPoint(engine::Vector3 screenPoint) const;
  // The sideways distance (world units along the lane's right, before the sensitivity) that a
  // finger moved from `from` to `to` drags the ground by; 0 when either misses the ground.
  float DragSideways(engine::Vector3 from, engine::Vector3 to) const;

 private:
  void Unsubscribe();

  engine::Handle<GameInput> m_GameInput;
  const game::ICameraManager* m_CameraManager = nullptr;
  engine::EventToken m_DownToken = 0;
  engine::EventToken m_StayToken = 0;
  // The finger's last screen point (the ground under it is read again each frame).
  engine::Vector3 m_LastMousePoint;
};

}  // namespace level
