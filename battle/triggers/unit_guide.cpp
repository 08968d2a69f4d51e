/*
 * Picks a course for units that touch a rectangle and hands it to the simulation. The guide loads
 * its weighted directions, resolves their targets in Start and answers touches; the bridge on the
 * same object registers with the game controller, forwards shape changes and passes each touch
 * back to the guide. The two are joined in the guide's Awake through Init, and chunk activation
 * reaches the bridge through the guide.
 */
#include "battle/triggers/unit_guide.h"

#include <limits>

#include "battle/core/game_controller.h"
#include "battle/opponents/opponent.h"
#include "battle/structures/attackable.h"
#include "battle/triggers/authored_json.h"
#include "battle/triggers/geo_triggers.h"
#include "engine/di/container.h"
#include "foundation/utils/random_source.h"

namespace battle {

void EnemyUnitGuide::Load(const nlohmann::json& data) {
  auto it = data.is_object() ? data.find("m_Directions") : data.end();
  if (it == data.end() || !it->is_array() || it->empty()) {
    engine::log::Error("EnemyUnitGuide on '{}': m_Directions must list at least one direction; "
                       "the guide leaves units on their course",
                       Name());
    return;
  }
  for (const auto& d : *it) {
    Direction dir;
    authored::Read(d, "m_Chances", dir.m_Chances, *this, "EnemyUnitGuide");
    int type = 0;
    authored::Read(d, "m_Type", type, *this, "EnemyUnitGuide");
    // The range check comes before the cast, so the switch in OnUnitTouched meets only the three
    // declared kinds.
    if (type < 0 || type > 2) {
      engine::log::Error("EnemyUnitGuide on '{}': direction type {} is unknown; VECTOR kept",
                         Name(), type);
      type = 0;
    }
    dir.m_Type = static_cast<EDirectionType>(type);
    // The vector is taken only as exactly three numbers; otherwise the direction keeps its default
    // m_Vector.
    if (auto v = d.find("m_Vector"); v != d.end() && v->is_array() && v->size() == 3 &&
                                     (*v)[0].is_number() && (*v)[1].is_number() &&
                                     (*v)[2].is_number()) {
      dir.m_Vector = {(*v)[0].get<float>(), (*v)[1].get<float>(), (*v)[2].get<float>()};
    }
    authored::Read(d, "m_Target", dir.m_TargetPath, *this, "EnemyUnitGuide");
    authored::Read(d, "m_AttackableTarget", dir.m_AttackablePath, *this, "EnemyUnitGuide");
    m_Directions.push_back(std::move(dir));
  }
}

void EnemyUnitGuide::Inject(engine::di::Container& container) {
  // A source set earlier through SetRandom is kept, and the container is not asked.
  if (!m_Random) m_Random = &container.Resolve<foundation::IRandomSource>();
}

void EnemyUnitGuide::Awake() {
  mUnitGuideBridge = GetGameObject().GetComponent<UnitGuideBridge>();
  if (mUnitGuideBridge) {
    mUnitGuideBridge->Init(*this);
  } else {
    engine::log::Error("Failed to find a UnitGuideBridge Component on {}", GetGameObject().Name());
  }
}

void EnemyUnitGuide::Start() {
  // Paths are resolved here and not in Load, and a handle that is already set wins over its path.
  // An attackable goes before a plain target when both are present. The id of the opponent found
  // at or above the chosen transform is stored now, so a touch needs only a map lookup.
  for (Direction& d : m_Directions) {
    if (!d.m_Target && !d.m_TargetPath.empty()) {
      if (engine::GameObject* go = authored::Find(*this, d.m_TargetPath, "EnemyUnitGuide", "m_Target")) {
        d.m_Target = &go->GetTransform();
      }
    }
    if (!d.m_AttackableTarget && !d.m_AttackablePath.empty()) {
      if (engine::GameObject* go =
              authored::Find(*this, d.m_AttackablePath, "EnemyUnitGuide", "m_AttackableTarget")) {
        d.m_AttackableTarget = go->GetComponent<Attackable>();
      }
    }
    const engine::Transform* t = nullptr;
    if (Attackable* a = d.m_AttackableTarget.Get()) {
      t = &a->GetTransform();
    } else {
      t = d.m_Target.Get();
    }
    if (!t) continue;
    if (auto* base = t->GetGameObject().GetComponentInParent<OpponentBridge>()) {
      mDirectionTargetObjects[t] = base->EntityId();
    }
  }
}

void EnemyUnitGuide::ReportGuided() {
  if (m_Guided == 0) return;
  engine::log::Info("Lane: guide {} turned {} units", GetGameObject().Name(), m_Guided);
  // Clearing the count keeps OnDestroy from logging the same units again after the chunk was
  // switched off.
  m_Guided = 0;
}

void EnemyUnitGuide::ActivateInChunk(bool activate) {
  if (!activate) ReportGuided();
  if (mUnitGuideBridge) mUnitGuideBridge->ActivateInChunk(activate);
}

// Weighted draw over the directions this team may take. With chances 1 and 3 the total is 4: a
// draw of 0.1 gives r = 0.4, which the first direction brings to -0.6, so it is picked; a draw of
// 0.5 gives 2, then 1, then -2, so the second is picked. Both loops must skip the same directions,
// or the weights would not add up to the total.
const EnemyUnitGuide::Direction* EnemyUnitGuide::PickDirection(int teamId) {
  if (m_Directions.empty()) return nullptr;
  auto ignored = [teamId](const Direction& d) {
    if (d.m_Type != EDirectionType::ATTACKABLE) return false;
    Attackable* a = d.m_AttackableTarget.Get();
    return !a || !a->IsAlive() || a->TeamID() == teamId;
  };
  float total = 0.0f;
  for (const Direction& d : m_Directions) {
    if (!ignored(d)) total += d.m_Chances;
  }
  // Without a random source r is 0, which picks the first direction not skipped, as long as its
  // chance is not negative.
  float r = total * static_cast<float>(m_Random ? m_Random->NextDouble() : 0.0);
  for (const Direction& d : m_Directions) {
    if (ignored(d)) continue;
    r -= d.m_Chances;
    if (r <= std::numeric_limits<float>::denorm_min()) return &d;
  }
  return &m_Directions.front();
}

// Returns 0 for a null transform or one with no stored opponent. The pointer serves only as a key
// and is not followed.
int EnemyUnitGuide::TargetIdOf(const engine::Transform* t) const {
  if (!t) return 0;
  auto it = mDirectionTargetObjects.find(t);
  return it == mDirectionTargetObjects.end() ? 0 : it->second;
}

void EnemyUnitGuide::OnUnitTouched(int teamId, Vector3& direction, int& targetEntityId) {
  const Direction* d = PickDirection(teamId);
  // Both outputs are cleared first, so a targeted direction leaves the vector at zero and a vector
  // leaves the id at 0.
  direction = Vector3::Zero();
  targetEntityId = 0;
  if (!d) return;
  ++m_Guided;
  switch (d->m_Type) {
    case EDirectionType::VECTOR:
      direction = d->m_Vector;
      break;
    case EDirectionType::TRANSFORM:
      targetEntityId = TargetIdOf(d->m_Target.Get());
      break;
    case EDirectionType::ATTACKABLE: {
      Attackable* a = d->m_AttackableTarget.Get();
      targetEntityId = TargetIdOf(a ? &a->GetTransform() : nullptr);
      break;
    }
  }
}

void UnitGuideBridge::Inject(engine::di::Container& container) {
  if (!m_GameController) m_GameController = &container.Resolve<GameController>();
}

void UnitGuideBridge::Awake() {
  m_RectangleTrigger = GetGameObject().GetComponent<GeoRectangleTrigger>();
  if (!m_RectangleTrigger) engine::log::Error("The EnemyUnitGuide has no Trigger");
}

void UnitGuideBridge::Init(EnemyUnitGuide& guide) {
  m_EnemyUnitGuide = &guide;
  Register();
}

void UnitGuideBridge::Register() {
  // Init, OnEnable and chunk activation may come in different orders; each tries, and registration
  // happens once all the conditions hold. The last id is passed back in, 0 the first time.
  if (m_IsRegistered || !m_IsChunkActive || !m_EnemyUnitGuide || !m_GameController) return;
  m_EntityId = m_GameController->RegisterUnitGuide(m_EntityId, InteractWithUnitTeam, *this);
  m_IsRegistered = true;
}

void UnitGuideBridge::Unregister() {
  if (!m_IsRegistered) return;
  // The flag drops first, so OnDestroy following OnDisable does not unregister twice.
  m_IsRegistered = false;
  if (m_GameController) m_GameController->UnregisterUnitGuide(m_EntityId);
}

void UnitGuideBridge::ActivateInChunk(bool activate) {
  // Set before Register, which refuses while the chunk is inactive; this also stops OnEnable from
  // registering in such a chunk.
  m_IsChunkActive = activate;
  if (activate) {
    Register();
  } else {
    Unregister();
  }
}

void UnitGuideBridge::Update() {
  // A shape change made while unregistered keeps its flag and is sent by the first Update after
  // registration.
  if (!m_IsRegistered || !m_GameController || !m_RectangleTrigger) return;
  if (m_RectangleTrigger->HasBeenUpdated) {
    m_RectangleTrigger->HasBeenUpdated = false;
    m_GameController->UpdateTrigger(m_EntityId, true, &m_RectangleTrigger->Data());
  }
}

const IGeoRectangleTrigger* UnitGuideBridge::RectangleTrigger() const { return m_RectangleTrigger; }

void UnitGuideBridge::OnUnitTouched(int teamId, Vector3& direction, int& targetEntityId) {
  if (m_EnemyUnitGuide) {
    m_EnemyUnitGuide->OnUnitTouched(teamId, direction, targetEntityId);
  } else {
    direction = Vector3::Zero();
    targetEntityId = 0;
  }
}

}  // namespace battle
