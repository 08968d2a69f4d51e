#pragma once
// Obstacles of the lane. A plain obstacle kills the units of the sides it interacts with that
// touch it (the player's side only). An attackable obstacle has health: both sides' units die
// on it and hurt it, and it is removed for good when its health runs out; a team-based one is
// hurt by one side only. Each needs an ObstacleBridge (battle) on its object, beside its one
// trigger shape. Healths are stored x 100 and shown divided by 100.
//
// Authored fields: AttackableObstacle "m_Health" (shown units; 0 or less: never damaged),
// "m_HealthText" (path of the label object; its text, when it has one, shows the health, and
// it is shown at scale 1 whatever the obstacle's scale), "m_DeathEffect" (the template of the
// effect left where it is destroyed); TeamBasedAttackableObstacle "m_TeamAffected" (0 NEUTRAL,
// 1 ALLY, 2 ENEMY).

#include <cstdint>
#include <string>

#include "battle/structures/i_obstacle.h"
#include "engine/event.h"
#include "level/generation/level_design_elements.h"

namespace foundation {
struct GeneralSettings;
}
namespace engine {
class Transform;
}

namespace level {

class LevelTemplates;

class Obstacle : public Effector, public battle::IObstacle {
 public:
  void Awake() override;
  void ActivateInChunk(bool activate) override;
  void TakeDamageFromGameController(std::int32_t /*damage*/) override {}

  engine::Event<void()> OnActivation;
  engine::Event<void()> OnDecctivation;
  battle::IObstacleLink* Bridge() const { return m_ObstacleBridge; }

 protected:
  void ChangeActiveState(bool active) override;
  // Finds the bridge on the object; logs when there is none.
  bool FindBridge();
  battle::IObstacleLink* m_ObstacleBridge = nullptr;
};

enum class UnitTeam : int { NEUTRAL = 0, ALLY = 1, ENEMY = 2 };

class AttackableObstacle : public Obstacle {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Start() override;
  void ActivateInChunk(bool activate) override;
  void TakeDamageFromGameController(std::int32_t damage) override;
  void OnDestroy() override { ReportHits(); }
  // The effect left by the last death (null before one, or without an effect template).
  engine::GameObject* DeathEffect() const { return m_DeathEffectInstance; }
  engine::Transform* Label() const { return m_Label; }

  // The stored health a shown health gives under a shoot multiplier: 100 x trunc(multiplier x
  // health) in single precision, at least 1 for a positive health.
  static std::int32_t StoredHealth(std::int32_t health, float shootMultiplier);

  std::int32_t CurrentHealth() const { return m_CurrentHealth; }
  // The label: the current health in shown units, rounded toward zero.
  const std::string& HealthText() const { return m_HealthText; }
  engine::Event<void(std::int32_t)> onTakenDamage;
  engine::Event<void()> m_OnHitEvent;
  engine::Event<void()> m_OnDeathEvent;
  std::int32_t m_Health = 0;

 protected:
  void ComputeHealth();
  void UpdateLabel();
  void Die();
  void ReportHits();

  void ResolveLabel();

  const foundation::GeneralSettings* m_Settings = nullptr;
  engine::di::Container* m_Instantiator = nullptr;
  LevelTemplates* m_Templates = nullptr;
  std::string m_LabelPath, m_DeathEffectTemplate;
  engine::Transform* m_Label = nullptr;
  bool m_LabelResolved = false;
  engine::GameObject* m_DeathEffectInstance = nullptr;
  std::int32_t m_CurrentHealth = 0;
  std::string m_HealthText;
  int m_Hits = 0;
};

class TeamBasedAttackableObstacle : public AttackableObstacle {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  // 1 when the player's units attack it (it belongs to the enemy), 0 otherwise.
  int TeamId() const { return m_TeamAffected == UnitTeam::ALLY ? 1 : 0; }
  UnitTeam m_TeamAffected = UnitTeam::NEUTRAL;
};

}  // namespace level
