/*
 * Connects lane obstacles to the battle through a bridge component on the same object. Awake works
 * out the health where there is one and hands it to the bridge along with the sides that interact;
 * chunk activation and active-state changes are then passed on to that bridge. Damage comes back
 * through TakeDamageFromGameController, which lowers the stored health, raises the events,
 * refreshes the label and, at zero, leaves an effect and switches the object off. Settings and
 * templates must be injected before they are needed, though each may be absent.
 */
#include "level/lane/obstacles.h"

#include <cmath>
#include <limits>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/ui/graphic.h"
#include "foundation/settings/general_settings.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_templates.h"

namespace level {

bool Obstacle::FindBridge() {
  m_ObstacleBridge = GetGameObject().GetComponent<battle::IObstacleLink>();
  if (!m_ObstacleBridge) {
    engine::log::Error("Failed to find a ObstacleBridge Component on {}", GetGameObject().Name());
  }
  return m_ObstacleBridge != nullptr;
}

void Obstacle::Awake() {
  // A plain obstacle has no health of its own and passes -1 in its place. The two flags are the
  // player's side and the enemy's side.
  if (FindBridge()) m_ObstacleBridge->Init(*this, -1, true, false);
}

void Obstacle::ActivateInChunk(bool activate) {
  if (m_ObstacleBridge) m_ObstacleBridge->ActivateInChunk(activate);
}

void Obstacle::ChangeActiveState(bool active) {
  // The bridge is switched before the event, so listeners find it already in its new state.
  if (m_ObstacleBridge) m_ObstacleBridge->SetActive(active);
  if (active) {
    OnActivation();
  } else {
    OnDecctivation();
  }
}

std::int32_t AttackableObstacle::StoredHealth(std::int32_t health, float shootMultiplier) {
  const float scaled = std::trunc(shootMultiplier * static_cast<float>(health));
  std::int32_t stored = 0;
  // From here on, 100 times the value would come too close to the 32-bit limit, so it is capped:
  // 21474836 x 100 is 2147483600, just under 2147483647.
  if (scaled >= 21474836.0f) {
    stored = std::numeric_limits<std::int32_t>::max();
  } else if (scaled > 0.0f) {
    // The fraction is cut before scaling: health 5 with multiplier 1.5 gives 7.5, then 7, stored
    // as 700.
    stored = 100 * static_cast<std::int32_t>(scaled);
  }
  // A small multiplier must not create an obstacle that is dead from the start: 5 x 0.1 truncates
  // to 0 and is stored as 1.
  if (health > 0 && stored < 1) stored = 1;
  return stored;
}

void AttackableObstacle::Load(const nlohmann::json& data) {
  Obstacle::Load(data);
  detail::ReadAuthored(data, "m_Health", m_Health, *this, "AttackableObstacle");
  detail::ReadAuthored(data, "m_HealthText", m_LabelPath, *this, "AttackableObstacle");
  detail::ReadAuthored(data, "m_DeathEffect", m_DeathEffectTemplate, *this, "AttackableObstacle");
}

void AttackableObstacle::Inject(engine::di::Container& container) {
  m_Settings = container.TryResolve<foundation::GeneralSettings>();
  m_Templates = container.TryResolve<LevelTemplates>();
  m_Instantiator = &container;
}

void AttackableObstacle::ResolveLabel() {
  if (m_LabelResolved) return;
  // Set before the lookup, so a bad path is tried once and not on each label update.
  m_LabelResolved = true;
  if (m_LabelPath.empty()) return;
  if (engine::GameObject* go =
          detail::FindReferenced(*this, m_LabelPath, "AttackableObstacle", "m_HealthText")) {
    m_Label = &go->GetTransform();
  }
}

void AttackableObstacle::Start() {
  ResolveLabel();
  if (!m_Label) return;
  // Shown at scale 1 whatever the obstacle's own scale: undo the scale it inherits.
  const engine::Vector3 world = m_Label->LossyScale();
  engine::Vector3 local = m_Label->LocalScale();
  // Under a parent scaled by 2, a local scale of 1 becomes 0.5. An axis with no size is left
  // alone, since it cannot be divided out.
  if (world.x != 0.0f) local.x /= world.x;
  if (world.y != 0.0f) local.y /= world.y;
  if (world.z != 0.0f) local.z /= world.z;
  m_Label->SetLocalScale(local);
}

void AttackableObstacle::ComputeHealth() {
  m_CurrentHealth = StoredHealth(m_Health, m_Settings ? m_Settings->ShootMultiplier : 1.0f);
  UpdateLabel();
}

void AttackableObstacle::Awake() {
  // Comes before Init, which passes the result on. Obstacle::Awake is not called, as it would
  // register the obstacle without health.
  ComputeHealth();
  if (FindBridge()) m_ObstacleBridge->Init(*this, m_CurrentHealth, true, true);
}

void AttackableObstacle::ReportHits() {
  // A destroyed obstacle has already had its hits logged by Die. Clearing the count below makes
  // each report cover the hits since the last one.
  if (m_Hits == 0 || m_CurrentHealth <= 0) return;
  engine::log::Info("Lane: obstacle {} took {} hits", GetGameObject().Name(), m_Hits);
  m_Hits = 0;
}

void AttackableObstacle::ActivateInChunk(bool activate) {
  if (!activate) ReportHits();
  // A destroyed obstacle never registers again.
  if (m_CurrentHealth > 0) Obstacle::ActivateInChunk(activate);
}

void AttackableObstacle::UpdateLabel() {
  // Whole-number division, so 250 shows as 2, and a living obstacle with 99 left shows 0. The text
  // is kept even when there is no label.
  m_HealthText = std::to_string(m_CurrentHealth / 100);
  ResolveLabel();
  if (!m_Label) return;
  if (auto* text = m_Label->GetGameObject().GetComponent<engine::ui::Text>()) {
    text->SetText(m_HealthText);
  }
}

void AttackableObstacle::TakeDamageFromGameController(std::int32_t damage) {
  // Worked out in 64 bits and then held at the 32-bit minimum, so a huge hit cannot wrap round to
  // a positive health.
  const std::int64_t after = static_cast<std::int64_t>(m_CurrentHealth) - damage;
  m_CurrentHealth = static_cast<std::int32_t>(
      std::max<std::int64_t>(after, std::numeric_limits<std::int32_t>::min()));
  ++m_Hits;
  m_OnHitEvent();
  onTakenDamage(damage);
  UpdateLabel();
  // Tests the authored health too, so an obstacle authored with 0 or less takes hits without
  // dying.
  if (m_Health > 0 && m_CurrentHealth <= 0) Die();
}

void AttackableObstacle::Die() {
  engine::log::Info("Lane: obstacle {} destroyed after {} hits", GetGameObject().Name(), m_Hits);
  m_Hits = 0;
  if (!m_DeathEffectTemplate.empty()) {
    const LevelTemplates::Entry* entry = m_Templates ? m_Templates->Get(m_DeathEffectTemplate) : nullptr;
    if (entry && m_Instantiator) {
      // Left beside the obstacle (its object goes inactive), upright where it stood.
      engine::GameObject* effect =
          m_Instantiator->InstantiatePrefab(Scenes(), entry->templ, GetTransform().Parent());
      if (effect) {
        effect->GetTransform().SetPosition(GetTransform().Position());
        effect->GetTransform().SetRotation(engine::Quaternion::Identity());
      }
      m_DeathEffectInstance = effect;
    } else {
      // A missing effect is only logged; the death itself still goes through.
      engine::log::Error("AttackableObstacle on '{}': death effect '{}' is not available",
                         Name(), m_DeathEffectTemplate);
    }
  }
  // Raised while the object is still active, so listeners run before it is switched off.
  m_OnDeathEvent();
  // Deactivating the object unregisters its bridge.
  GetGameObject().SetActive(false);
}

void TeamBasedAttackableObstacle::Load(const nlohmann::json& data) {
  AttackableObstacle::Load(data);
  // Starts from the current team, so an absent field leaves it unchanged.
  int team = static_cast<int>(m_TeamAffected);
  detail::ReadAuthored(data, "m_TeamAffected", team, *this, "TeamBasedAttackableObstacle");
  if (team < 0 || team > 2) {
    engine::log::Error("TeamBasedAttackableObstacle on '{}': team {} is unknown; NEUTRAL kept",
                       Name(), team);
    team = 0;
  }
  m_TeamAffected = static_cast<UnitTeam>(team);
}

void TeamBasedAttackableObstacle::Awake() {
  ComputeHealth();
  if (FindBridge()) {
    // At most one side is enabled, and NEUTRAL enables neither.
    m_ObstacleBridge->Init(*this, m_CurrentHealth, m_TeamAffected == UnitTeam::ALLY,
                           m_TeamAffected == UnitTeam::ENEMY);
  }
  UpdateLabel();
}

}  // namespace level
