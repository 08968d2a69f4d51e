#pragma once
// The player's defence line at the foot of the lane, and its bridge to the simulation. An
// enemy unit that reaches the line's rectangle is destroyed by the simulation, which then
// calls the bridge once per tick; the line raises the game-wide crossing event (the level
// states turn it into the pre-failure state) and shakes the camera at most once per chunk.
// The bridge may also play the death effect: a camera focused on the crossing point, then the
// player's cannon blowing up, once until the next game phase change.
//
//   GameObject& go = ...;
//   auto& rect = go.AddComponent<GeoRectangleTrigger>();   // enemy side only
//   auto& bridge = go.AddComponent<PlayerLineBridge>(controller, &dispatcher, &remoteConfig);
//   bridge.RectangleTriggerComponent = &rect;
//   go.AddComponent<PlayerLine>(events, &dispatcher);     // finds the bridge and registers

#include <functional>

#include "battle/core/i_structure_bridges.h"
#include "battle/defence/i_player_defence.h"
#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace engine {
class GameObject;
class ParticleSystem;
class Transform;
}  // namespace engine

namespace foundation {
class IRemoteConfigReader;
}

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace battle {

class GameController;
class GeoRectangleTrigger;
class PlayerLineBridge;

class PlayerLine : public engine::Component {
 public:
  PlayerLine(PlayerLineEvents& events, game::IGameEventsDispatcher* gameEventsDispatcher);

  // The camera impulse; empty for none.
  std::function<void()> m_CameraShake;

  void Awake() override;
  void OnDestroy() override;

  // The simulation saw enemy units cross in this tick.
  void OnUnitTouch();
  void DEBUG_TestCameraShake();

  bool CanTriggerCameraShake() const { return m_CanTriggerCameraShake; }

 private:
  PlayerLineEvents& m_Events;
  game::IGameEventsDispatcher* m_GameEventsDispatcher;
  bool m_CanTriggerCameraShake = false;
  engine::EventToken m_StartChunkToken = 0;
};

class PlayerLineBridge : public engine::Component, public IPlayerLineBridge {
 public:
  PlayerLineBridge(GameController& controller, game::IGameEventsDispatcher* gameEventsDispatcher,
                   const foundation::IRemoteConfigReader* remoteConfig);

  // Designer data, set before the component wakes.
  GeoRectangleTrigger* RectangleTriggerComponent = nullptr;
  // Forces both effects on without reading the remote configuration.
  bool m_ForceDeathEffects = false;
  bool m_IsDebugMode = false;
  engine::Handle<engine::GameObject> m_DeathCamera;
  engine::Handle<engine::Transform> m_DeathPositionTransform;
  engine::Handle<engine::ParticleSystem> m_CannonExplosionParticles;
  engine::Handle<engine::Transform> m_CharacterTransfom;
  float m_ExplosionDelay = 0.75f;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;

  // Keeps the line and registers it with the simulation.
  void Init(PlayerLine& line);

  // IPlayerLineBridge
  const IGeoRectangleTrigger* RectangleTrigger() const override;
  void OnUnitTouch() override;
  void ShowDeathEffect(const Vector3& deathPosition) override;

  void HideDeathEffect();

  int EntityId() const { return m_EntityId; }
  bool IsRegistered() const { return m_IsRegistered; }
  bool IsExplosionEnabled() const { return m_IsExplosionEnabled; }
  bool IsCamFocusEnabled() const { return m_IsCamFocusEnabled; }

 private:
  void Register();
  void Unregister();
  engine::Routine DeathSequence(Vector3 deathPosition);

  GameController& m_Controller;
  game::IGameEventsDispatcher* m_GameEventsDispatcher;
  const foundation::IRemoteConfigReader* m_RemoteConfig;
  engine::Handle<PlayerLine> m_PlayerLine;
  int m_EntityId = 0;
  bool m_IsRegistered = false;
  bool m_IsExplosionEnabled = false;
  bool m_IsCamFocusEnabled = false;
  // One death sequence until the next phase change, also when no camera is shown.
  bool m_DeathEffectShown = false;
  engine::RoutineHandle m_DeathSequence;
  engine::EventToken m_PhaseToken = 0;
};

}  // namespace battle
