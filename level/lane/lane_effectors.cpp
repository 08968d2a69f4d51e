/*
 * Reacts to units touching lane elements and passes the effect to the simulation through a link.
 * Each element registers itself with FindLink, after which the link calls OnUnitTouch. Turbo and
 * PlatformEdge act within that call, while Portal stores the unit with its entry time and lets
 * Update move it later. Turbo and Portal keep counts that are logged and cleared when their chunk
 * is left.
 */
#include "level/lane/lane_effectors.h"

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/time.h"
#include "level/generation/authored_fields.h"

namespace level {

// The component is passed in as self because this base is not a component and cannot reach the
// object. On failure m_Link stays null, so code that uses it has to test it first.
void TouchEffectorLink::FindLink(engine::Component& self, battle::ILaneTouchListener& listener,
                                 bool requiresChunk, const char* type) {
  m_Link = self.GetGameObject().GetComponent<battle::ILaneTouchLink>();
  if (!m_Link) {
    engine::log::Error("{} on {}: no TouchListenerBridge on its object; it touches no unit", type,
                       self.GetGameObject().Name());
    return;
  }
  m_Link->Init(listener, requiresChunk);
}

void Turbo::Load(const nlohmann::json& data) {
  Effector::Load(data);
  detail::ReadAuthored(data, "m_SpeedMultiplier", m_SpeedMultiplier, *this, "Turbo");
  detail::ReadAuthored(data, "m_Duration", m_Duration, *this, "Turbo");
}

void Turbo::Awake() { FindLink(*this, *this, true, "Turbo"); }

void Turbo::ActivateInChunk(bool activate) {
  if (!activate) Report();
  if (m_Link) m_Link->ActivateInChunk(activate);
}

void Turbo::Report() {
  if (m_Boosts == 0) return;
  engine::log::Info("Lane: turbo {} boosted {} units", GetGameObject().Name(), m_Boosts);
  // Cleared so that a pad deactivated and later destroyed does not log the same boosts twice.
  m_Boosts = 0;
}

void Turbo::OnUnitTouch(const battle::TouchedUnit& unit) {
  if (!m_Link) return;
  // The direction handed over is the pad's own forward axis, so turning the pad changes it.
  m_Link->BoostUnit(unit.EntityId, m_SpeedMultiplier, m_Duration, GetTransform().Forward());
  ++m_Boosts;
  OnBoost(unit.EntityId);
}

void Portal::Load(const nlohmann::json& data) {
  Effector::Load(data);
  detail::ReadAuthored(data, "m_TeleportDelay", m_TeleportDelay, *this, "Portal");
  detail::ReadAuthored(data, "m_Exit", m_ExitPath, *this, "Portal");
}

void Portal::Awake() {
  // An exit assigned before Awake wins, and the authored path is then not looked up.
  if (!m_Exit) {
    if (engine::GameObject* exit = detail::FindReferenced(*this, m_ExitPath, "Portal", "m_Exit")) {
      m_Exit = &exit->GetTransform();
    }
  }
  if (!m_Exit) engine::log::Error("Portal on {}: no exit; units stay where they are", Name());
  FindLink(*this, *this, true, "Portal");
}

void Portal::ActivateInChunk(bool activate) {
  if (!activate) Report();
  if (m_Link) m_Link->ActivateInChunk(activate);
}

void Portal::Report() {
  if (m_Hops == 0) return;
  engine::log::Info("Lane: portal {} carried {} units to its exit", GetGameObject().Name(), m_Hops);
  m_Hops = 0;
}

void Portal::OnUnitTouch(const battle::TouchedUnit& unit) {
  // Without a link the unit is still queued, and the next Update drops it.
  m_WarpingUnits.push_back({unit.EntityId, GetTime().TimeSinceStart()});
  if (m_Link) m_Link->NotifyPortalIn(unit.EntityId);
}

void Portal::Update() {
  if (m_WarpingUnits.empty()) return;
  const double now = GetTime().TimeSinceStart();
  // From the last to the first; the units that left, or died on the way, are dropped in one
  // pass at the end so that a crowd going through stays linear. A dead unit is dropped by its
  // id: its pooled body may already carry another unit, which must not be moved.
  for (std::size_t i = m_WarpingUnits.size(); i-- > 0;) {
    WarppingUnit& w = m_WarpingUnits[i];
    if (!m_Link || !m_Link->IsUnitAlive(w.EntityId)) {
      // Id 0 marks an entry as finished; the pass at the end removes those.
      w.EntityId = 0;
      continue;
    }
    // The comparison is strict: with a delay of 0.5 a unit that entered at 10.0 leaves in the
    // first update later than 10.5.
    if (!(now - w.Time > m_TeleportDelay)) continue;
    // The id is copied and the entry marked before the calls below, because a touch arriving
    // during them could grow the vector and leave w dangling. The entry is finished even when
    // there is no exit or the teleport fails; such a unit is not carried or counted.
    const int id = w.EntityId;
    w.EntityId = 0;
    if (m_Exit && m_Link->TeleportUnit(id, m_Exit->Position())) {
      ++m_Hops;
      OnTeleported(id);
    }
  }
  std::erase_if(m_WarpingUnits, [](const WarppingUnit& w) { return w.EntityId == 0; });
}

// Passes false for requiresChunk, unlike the turbo and the portal.
void PlatformEdge::Start() { FindLink(*this, *this, false, "PlatformEdge"); }

void PlatformEdge::ActivateInChunk(bool activate) {
  if (m_Link) m_Link->ActivateInChunk(activate);
}

void PlatformEdge::OnUnitTouch(const battle::TouchedUnit& unit) {
  // The limit is asked for at each touch, so units pass untouched again as soon as it no longer
  // applies.
  if (!m_Link || !m_Link->ShouldLimitUnits()) return;
  m_Link->DespawnUnit(unit.EntityId);
  ++m_Removed;
  OnUnitRemoved(unit.EntityId);
}

void PlatformEdge::OnDestroy() {
  // The count covers the edge's whole life, since leaving a chunk does not reset it.
  if (m_Removed > 0) {
    engine::log::Info("Lane: platform edge {} removed {} units over the limit",
                      GetGameObject().Name(), m_Removed);
  }
}

}  // namespace level
