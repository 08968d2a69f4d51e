/*
 * Creates cannon visuals on demand, caches them by cannon id and shows one at a time on a carrier.
 * An equip request goes through the cannon manager, whose answer selects a visual from the
 * factory; its shot is then prepared and announced to listeners before the visuals are swapped.
 * Replaced visuals are hidden, not destroyed, so returning to a cannon reuses its object. Each
 * visual can also turn its body while its pivot turns the opposite way.
 */
#include "level/cannon/cannon_spawner.h"

#include "engine/anim/transform_tweens.h"
#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "level/cannon/i_cannon.h"
#include "level/cannon/i_cannon_manager.h"
#include "level/cannon/shoot.h"
#include "level/generation/authored_fields.h"

namespace level {

using detail::ReadAuthored;

void CannonVisual::Load(const nlohmann::json& data) {
  ReadAuthored(data, "m_CannonPivot", m_CannonPivotPath, *this, "CannonVisual");
}

void CannonVisual::Inject(engine::di::Container& container) {
  m_Tweens = container.TryResolve<engine::anim::TweenManager>();
}

// The path is looked up at most once, even if that fails, so a bad path isn't searched again on
// later calls. A pivot given through SetCannonPivot takes precedence and skips the lookup.
engine::Transform* CannonVisual::Pivot() {
  if (!m_PivotResolved && !m_CannonPivot) {
    m_PivotResolved = true;
    if (engine::GameObject* go = detail::FindReferenced(*this, m_CannonPivotPath, "CannonVisual",
                                                        "m_CannonPivot")) {
      m_CannonPivot = &go->GetTransform();
    }
  }
  return m_CannonPivot;
}

// The pivot gets the negated angles to keep the barrel's heading: with the body at (0, 90, 0) and
// the pivot below it at (0, -90, 0), the turns cancel. Running tweens are killed first, or they
// would go on writing the same rotations.
void CannonVisual::RotateWithoutCannon(engine::Vector3 euler, float duration, float delay) {
  m_CannonRotationTween.Kill();
  m_BodyRotationTween.Kill();
  engine::Transform* pivot = Pivot();
  // Without tweens or with a duration not above 0, the rotation is set immediately and the delay
  // is ignored.
  if (!m_Tweens || duration <= 0.0f) {
    if (pivot) pivot->SetLocalEulerAngles(euler * -1.0f);
    GetTransform().SetLocalEulerAngles(euler);
    return;
  }
  if (pivot) {
    auto& t = engine::anim::DOLocalRotate(*m_Tweens, *pivot, euler * -1.0f, duration);
    if (delay > 0.0f) t.SetDelay(delay);
    m_CannonRotationTween = t;
  }
  auto& body = engine::anim::DOLocalRotate(*m_Tweens, GetTransform(), euler, duration);
  if (delay > 0.0f) body.SetDelay(delay);
  m_BodyRotationTween = body;
}

void CannonVisual::Reset() {
  m_CannonRotationTween.Kill();
  m_BodyRotationTween.Kill();
  GetTransform().SetLocalEulerAngles({});
  if (engine::Transform* pivot = Pivot()) pivot->SetLocalEulerAngles({});
}

// The id alone is the cache key: on a hit, the template name and parent are ignored. A handle
// whose visual has been destroyed reads as null, so its entry is dropped and the visual made anew.
// Failures aren't cached, and the next call tries again.
CannonVisual* CannonFactory::Make(int id, const std::string& templateName,
                                  engine::Transform& parent) {
  if (auto it = m_Cache.find(id); it != m_Cache.end()) {
    if (CannonVisual* cached = it->second.Get()) return cached;
    m_Cache.erase(it);
  }
  engine::GameObject* go = m_Maker ? m_Maker(templateName, parent) : nullptr;
  if (!go) {
    engine::log::Error("CannonFactory: the visual '{}' of cannon {} could not be made",
                       templateName, id);
    return nullptr;
  }
  auto* visual = go->GetComponent<CannonVisual>();
  if (!visual) {
    engine::log::Error("CannonFactory: the visual '{}' of cannon {} has no CannonVisual",
                       templateName, id);
    return nullptr;
  }
  m_Cache[id] = visual;
  return visual;
}

CannonVisual* CannonFactory::GetCannonGO(const ICannon& cannon, engine::Transform& parent) {
  return Make(cannon.Id(), cannon.CannonVisualTemplate(), parent);
}

CannonVisual* CannonFactory::DefaultCannon(engine::Transform& parent) {
  return Make(m_DefaultCannonId, m_DefaultTemplate, parent);
}

engine::Transform& CannonSpawner::SpawnParent() {
  return m_SpawnParentTr ? *m_SpawnParentTr : GetTransform();
}

// May create the default visual as a side effect, but only before Init; afterwards it returns what
// is held, possibly null.
CannonVisual* CannonSpawner::CurrentCannon() {
  if (!m_IsInit && !m_CannonVisual && m_CannonFactory) {
    m_CannonVisual = m_CannonFactory->DefaultCannon(SpawnParent());
  }
  return m_CannonVisual.Get();
}

// The guard keeps a later call from putting the default back over the cannon on show. The default
// is taken without raising either event, so listeners have to read CurrentCannon themselves.
void CannonSpawner::Init() {
  if (m_IsInit) return;
  m_IsInit = true;
  if (!m_SpawnParentTr) m_SpawnParentTr = &GetTransform();
  if (m_CannonFactory) m_CannonVisual = m_CannonFactory->DefaultCannon(SpawnParent());
}

void CannonSpawner::SpawnEquippedCanon() {
  if (!m_IsInit) Init();
  std::shared_ptr<ICannon> cannon = m_CannonManager ? m_CannonManager->EquippedCannon() : nullptr;
  if (!cannon) {
    engine::log::Warning("CannonSpawner on '{}': no cannon is equipped; the current one stays",
                         Name());
    return;
  }
  SpawnCannon(*cannon);
}

// Spawns what the manager reports as equipped, not the argument directly, so the manager has the
// last word on which cannon appears.
void CannonSpawner::EquipCannon(std::shared_ptr<ICannon> cannon) {
  if (m_CannonManager) m_CannonManager->EquipCannon(std::move(cannon));
  SpawnEquippedCanon();
}

void CannonSpawner::SpawnCannon(const ICannon& cannon) {
  if (!m_CannonFactory) {
    engine::log::Error("CannonSpawner on '{}' has no cannon factory; cannon {} not shown", Name(),
                       cannon.Id());
    return;
  }
  CannonVisual* visual = m_CannonFactory->GetCannonGO(cannon, SpawnParent());
  if (!visual) return;
  // A cached visual that was swapped out is inactive, so its shot is found only when inactive
  // objects are included.
  Shoot* shot = visual->GetComponentInChildren<Shoot>(/*includeInactive=*/true);
  if (!shot) {
    engine::log::Error("CannonSpawner on '{}': the visual of cannon {} has no Shoot", Name(),
                       cannon.Id());
    return;
  }
  // A legacy cannon carries no card speed to apply; its shot is only initialised and keeps its
  // own.
  if (cannon.ShouldApplyChargeSpeed()) {
    shot->ApplyCannonData(cannon);
  } else {
    shot->Init();
  }
  // Raised even when the visual is already on show. Equipping cannon 3 at level 2 after level 1
  // reuses the same visual: the shot gets the new data and is announced again, but the swap and
  // OnCannonSpawned are skipped.
  onSpawnCannon.Invoke(*shot);
  if (m_CannonVisual.Get() == visual) return;
  if (CannonVisual* shown = m_CannonVisual.Get()) shown->GetGameObject().SetActive(false);
  visual->GetTransform().SetLocalPosition({});
  visual->GetGameObject().SetActive(true);
  m_CannonVisual = visual;
  OnCannonSpawned.Invoke(cannon);
}

}  // namespace level
