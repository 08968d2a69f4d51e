/*
 * Connects a lane element to the simulation in both directions. Awake picks the trigger and Init
 * links the element, and Register needs both before it enters this object as a listener. Reported
 * units go to the element as plain ids, and the element acts on them through the methods that take
 * an entity id. Those look the unit up afresh on each call, so no unit pointer is kept between
 * calls.
 */
#include "battle/triggers/touch_listener_bridge.h"

#include "battle/bridge/game_controller_bridge.h"
#include "battle/core/game_controller.h"
#include "battle/core/opti_records.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"

namespace battle {

void TouchListenerBridge::Inject(engine::di::Container& container) {
  if (!m_GameController) m_GameController = &container.Resolve<GameController>();
  if (!m_EngineBridge) m_EngineBridge = &container.Resolve<GameControllerBridge>();
}

void TouchListenerBridge::Awake() {
  // A rectangle wins over a circle on the same object, without an error.
  if (auto* rect = GetGameObject().GetComponent<GeoRectangleTrigger>()) {
    m_Trigger = rect;
  } else if (auto* circle = GetGameObject().GetComponent<GeoCircleTrigger>()) {
    m_Trigger = circle;
  } else {
    engine::log::Error("The touch listener on {} has no Trigger", GetGameObject().Name());
  }
}

void TouchListenerBridge::Init(ILaneTouchListener& listener, bool requiresChunk) {
  m_Listener = &listener;
  // Has to be set before Register, which reads it to decide whether the chunk state matters.
  m_RequiresChunk = requiresChunk;
  Register();
}

void TouchListenerBridge::Register() {
  if (m_Registered || !m_Listener || !m_Trigger || !m_GameController) return;
  // The chunk counts as active until ActivateInChunk(false) is called, so an element linked before
  // any chunk call registers at once.
  if (m_RequiresChunk && !m_ChunkActive) return;
  m_EntityId = m_GameController->RegisterUnitTouchListener(m_EntityId, *this);
  m_Registered = true;
}

void TouchListenerBridge::Unregister() {
  if (!m_Registered) return;
  // Cleared before the call out, so a nested Unregister returns at once.
  m_Registered = false;
  if (m_GameController) m_GameController->UnRegisterUnitTouchListener(m_EntityId);
}

void TouchListenerBridge::ActivateInChunk(bool activate) {
  m_ChunkActive = activate;
  if (activate) {
    Register();
  } else {
    Unregister();
  }
}

void TouchListenerBridge::Update() {
  if (!m_GameController) return;
  if (auto* rect = dynamic_cast<GeoRectangleTrigger*>(m_Trigger); rect && rect->HasBeenUpdated) {
    // The flag is cleared even while unregistered, so unlike in GateBridge such a change is not
    // held back for a later Update.
    rect->HasBeenUpdated = false;
    if (m_Registered) m_GameController->UpdateTrigger(m_EntityId, m_Registered, &rect->Data());
  } else if (auto* circle = dynamic_cast<GeoCircleTrigger*>(m_Trigger);
             circle && circle->HasBeenUpdated) {
    circle->HasBeenUpdated = false;
    if (m_Registered) m_GameController->UpdateTrigger(m_EntityId, m_Registered, &circle->Data());
  }
}

void TouchListenerBridge::OnUnitTouch(UnitOpti& unit) {
  if (m_Listener) m_Listener->OnUnitTouch({unit.EntityId, unit.TeamId});
}

void TouchListenerBridge::BoostUnit(int entityId, float speedMultiplier, float duration,
                                    const Vector3& direction) {
  if (!m_GameController) return;
  // The boost goes to the movement side by id before the body is looked up, so a unit without a
  // body misses only the OnTurbo notice.
  m_GameController->Movement().BoostUnit(entityId, speedMultiplier, duration, direction,
                                         MovementOpti::BoostSource::Turbo, false);
  if (auto unit = m_GameController->GetUnit(entityId)) {
    if (IUnitBridge* body = unit->Bridge.Get()) body->OnTurbo();
  }
}

void TouchListenerBridge::NotifyPortalIn(int entityId) {
  if (!m_GameController) return;
  if (auto unit = m_GameController->GetUnit(entityId)) {
    if (IUnitBridge* body = unit->Bridge.Get()) body->OnPortalIn();
  }
}

bool TouchListenerBridge::TeleportUnit(int entityId, const Vector3& position) {
  if (!m_GameController) return false;
  // The shared pointer keeps the unit's record alive while its body is moved and told.
  std::shared_ptr<UnitOpti> unit = m_GameController->GetUnit(entityId);
  // Each check comes before the first change, so a false result means that neither the position
  // nor the portal notice was applied.
  if (!unit || !unit->IsSpawned) return false;
  IUnitBridge* body = unit->Bridge.Get();
  if (!body) return false;
  // The body is moved first, so OnPortalOut runs with the new position already set.
  body->SetWorldPosition(position);
  body->OnPortalOut();
  return true;
}

bool TouchListenerBridge::IsUnitAlive(int entityId) const {
  if (!m_GameController) return false;
  std::shared_ptr<UnitOpti> unit = m_GameController->GetUnit(entityId);
  return unit && unit->IsSpawned;
}

void TouchListenerBridge::DespawnUnit(int entityId) {
  if (m_GameController) m_GameController->DespawnUnit(entityId);
}

bool TouchListenerBridge::ShouldLimitUnits() const {
  // Without an engine bridge no limit is reported.
  return m_EngineBridge && m_EngineBridge->ShouldLimitUnits();
}

}  // namespace battle
