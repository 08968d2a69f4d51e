/*
 * Stands between an obstacle and the game controller. Awake finds the trigger on the object, Init
 * stores the obstacle with its registration values, and chunk activation then registers or
 * unregisters with those same values. While registered, Update forwards trigger changes and, for a
 * target, its position; damage travels the other way, straight to the obstacle.
 */
#include "battle/structures/obstacle_bridge.h"

#include <nlohmann/json.hpp>

#include "battle/core/game_controller.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace battle {

void ObstacleBridge::Load(const nlohmann::json& data) {
  if (auto it = data.find("IsTargetOpti"); it != data.end()) {
    if (it->is_boolean()) {
      IsTargetOpti = it->get<bool>();
    } else {
      engine::log::Error("ObstacleBridge on '{}': IsTargetOpti must be a bool; false kept", Name());
    }
  }
}

void ObstacleBridge::Inject(engine::di::Container& container) {
  if (!m_GameController) m_GameController = &container.Resolve<GameController>();
}

void ObstacleBridge::Awake() {
  m_LineTrigger = GetGameObject().GetComponent<GeoLineTrigger>();
  m_RectangleTrigger = GetGameObject().GetComponent<GeoRectangleTrigger>();
  m_CircleTrigger = GetGameObject().GetComponent<GeoCircleTrigger>();
  // Each comparison adds 1 for a trigger that was found. Exactly one is expected; the other counts
  // are logged but do not stop the component.
  const int count = (m_LineTrigger != nullptr) + (m_RectangleTrigger != nullptr) +
                    (m_CircleTrigger != nullptr);
  if (count == 0) engine::log::Error("The Obstacle has no Trigger");
  if (count > 1) engine::log::Error("The Obstacle has more than one trigger");
}

void ObstacleBridge::Init(IObstacle& obstacle, std::int32_t healthPoint, bool interactWithAlly,
                          bool interactWithEnemy) {
  // The starting position is the baseline for Update, which sends a target's position only once it
  // differs from this.
  m_LastPosition = Position();
  m_Obstacle = &obstacle;
  m_SaveHealthPoints = healthPoint;
  m_SaveInteractWithAlly = interactWithAlly;
  m_SaveInteractWithEnemy = interactWithEnemy;
  // The option is copied here, so changing IsTargetOpti later has no effect until Init is called
  // again.
  m_SavedIsTarget = IsTargetOpti;
  Register();
}

bool ObstacleBridge::NeedToRegister() const {
  return !m_IsRegistered && m_IsChunkActive && m_Obstacle != nullptr;
}

void ObstacleBridge::Register() {
  if (!NeedToRegister() || !m_GameController) return;
  if (!m_LineTrigger && !m_RectangleTrigger && !m_CircleTrigger) return;
  // The id from the previous registration is passed back in, 0 the first time, and replaced by the
  // one returned.
  m_EntityId = m_GameController->RegisterObstacle(m_EntityId, *this, m_SavedIsTarget,
                                                  m_SaveHealthPoints, m_SaveInteractWithAlly,
                                                  m_SaveInteractWithEnemy);
  m_IsRegistered = true;
}

void ObstacleBridge::Unregister() {
  if (!m_IsRegistered) return;
  m_IsRegistered = false;
  if (m_GameController) m_GameController->UnregisterObstacle(m_EntityId);
}

void ObstacleBridge::ActivateInChunk(bool activate) {
  // The flag must be set before Register, whose NeedToRegister check reads it; set afterwards, an
  // activation would be refused.
  m_IsChunkActive = activate;
  if (activate) {
    Register();
  } else {
    Unregister();
  }
}

void ObstacleBridge::SetActive(bool active) {
  // This does not unregister the obstacle. The state kept here reaches the controller along with
  // the next trigger update sent from Update.
  m_IsActive = active;
  // Casting a null pointer gives null, so the kinds of trigger this object lacks are skipped.
  if (auto* t = dynamic_cast<GeoLineTrigger*>(m_LineTrigger)) t->SetActive(active);
  if (auto* t = dynamic_cast<GeoRectangleTrigger*>(m_RectangleTrigger)) t->SetActive(active);
  if (auto* t = dynamic_cast<GeoCircleTrigger*>(m_CircleTrigger)) t->SetActive(active);
}

Vector3 ObstacleBridge::Position() const { return GetTransform().Position(); }

void ObstacleBridge::Update() {
  if (!m_IsRegistered || !m_GameController) return;
  if (m_SavedIsTarget) {
    const Vector3 p = Position();
    // The comparison is exact, so even the smallest move is sent. Moves made while unregistered
    // leave the last position untouched and are therefore noticed in the first Update after
    // registering again.
    if (p.x != m_LastPosition.x || p.y != m_LastPosition.y || p.z != m_LastPosition.z) {
      m_LastPosition = p;
      m_GameController->UpdateTargetPosition(m_EntityId, p);
    }
  }
  if (auto* t = dynamic_cast<GeoLineTrigger*>(m_LineTrigger); t && t->HasBeenUpdated) {
    // The flag is cleared only when the change is sent, so one change gives one update, and a
    // change made while unregistered waits for the next registration.
    t->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, m_IsActive, &t->Data());
  }
  if (auto* t = dynamic_cast<GeoRectangleTrigger*>(m_RectangleTrigger); t && t->HasBeenUpdated) {
    t->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, m_IsActive, &t->Data());
  }
  if (auto* t = dynamic_cast<GeoCircleTrigger*>(m_CircleTrigger); t && t->HasBeenUpdated) {
    t->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, m_IsActive, &t->Data());
  }
}

void ObstacleBridge::TakeDamageFromGameController(std::int32_t damage) {
  if (m_Obstacle) m_Obstacle->TakeDamageFromGameController(damage);
}

}  // namespace battle
