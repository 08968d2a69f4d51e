#pragma once
// The alarm area in front of the player's line: it listens for enemy units touching its
// rectangle and, while any of them is still alive, fades in red danger sprites the closer the
// nearest one is to the line (checked every m_AlarmTimer seconds). Threats are remembered by
// entity id and looked up in the simulation every frame: a unit that died or was despawned is
// dropped, and a pooled body that another unit now uses is never taken for the old threat.
//
// Registered with the simulation from the first chunk start (ActivateInChunk(true)); stopped
// by any game phase change but FAILURE.

#include <vector>

#include "battle/core/i_unit_touch_listener.h"
#include "battle/defence/defence_sprite.h"
#include "battle/defence/i_player_defence.h"
#include "engine/anim/animation_curve.h"
#include "engine/event.h"
#include "engine/routine/routine.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace game {
class IGameEventsDispatcher;
enum class GamePhase : int;
}  // namespace game

namespace battle {

class GameController;
class GeoRectangleTrigger;

class PlayerAlarm : public engine::Component, public IUnitTouchListener, public IPlayerAlarm {
 public:
  PlayerAlarm(GameController& controller, game::IGameEventsDispatcher* gameEventsDispatcher);

  // Designer data, set before the component wakes.
  GeoRectangleTrigger* m_Trigger = nullptr;
  engine::Handle<engine::GameObject> m_DangerSpriteRoot;
  engine::Handle<DefenceSprite> m_DeathLine;
  std::vector<engine::Handle<DefenceSprite>> m_DangerSprites;
  float m_AlarmTimer = 1.0f;
  engine::Handle<engine::Transform> m_PlayerLineTransform;
  float m_ThreatRange = 5.0f;
  float m_ThreatOffset = 2.0f;
  // Alpha per second.
  float m_FadeOutSpeed = 5.0f;
  engine::anim::AnimationCurve m_FadeInCurve =
      engine::anim::AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f);
  DefenceLineMaterial* m_LineMaterial = nullptr;
  float m_ScrollSpeed = 5.0f;
  bool m_IsDebugMode = false;

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;
  void Update() override;
  void LateUpdate() override;

  // IPlayerAlarm
  void ActivateInChunk(bool active) override;
  // IUnitTouchListener
  void OnUnitTouch(UnitOpti& unit) override;
  const IGeoTriggerBridge* Trigger() const override;

  void StopAlarm();
  // Sets the threat level from the closest threat still alive (stops the alarm without one).
  void SetAlarmLevel();

  bool AlarmIsRunning() const { return m_AlarmIsRunning; }
  bool IsRegistered() const { return m_Registered; }
  float ThreatLevel() const { return m_ThreatLevel; }
  int EntityId() const { return m_EntityId; }
  const std::vector<int>& Threats() const { return m_Threats; }

 private:
  void Register();
  void Unregister();
  void DropGoneThreats();
  void OnGamePhaseChanged(game::GamePhase phase);
  engine::Routine AlarmChecker();

  GameController& m_Controller;
  game::IGameEventsDispatcher* m_GameEventsDispatcher;
  engine::EventToken m_PhaseToken = 0;
  // Entity ids of the units that touched the alarm.
  std::vector<int> m_Threats;
  bool m_AlarmIsRunning = false;
  int m_EntityId = 0;
  bool m_Registered = false;
  float m_ThreatLevel = 0.0f;
  bool m_ChunkActive = false;
  engine::RoutineHandle m_Checker;
};

}  // namespace battle
