#pragma once
// A unit guide sends every unit that touches its rectangle (once per unit) along one of its
// directions, picked at random by weight: a fixed vector, or at a target (an enemy base, or
// another object's enemy base). A direction at an attackable that is destroyed or belongs to
// the unit's own team is skipped; when every direction is skipped the first one is used.
//
//   "components": [{"type": "GeoRectangleTrigger", ...}, {"type": "UnitGuideBridge"},
//                  {"type": "EnemyUnitGuide", "m_Directions": [
//                     {"m_Chances": 1, "m_Type": 0, "m_Vector": [1, 0, 0]},
//                     {"m_Chances": 3, "m_Type": 2, "m_AttackableTarget": "../EnemyBase"}]}]
//
// A guide authored without directions is refused when it loads (there would be nothing to
// pick): it logs an error and leaves every unit's course alone.

#include <string>
#include <unordered_map>
#include <vector>

#include "battle/core/battle_math.h"
#include "battle/core/i_structure_bridges.h"
#include "battle/triggers/i_chunk_activation.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"

namespace foundation {
class IRandomSource;
}

namespace battle {

class Attackable;
class GameController;
class UnitGuideBridge;

class EnemyUnitGuide : public engine::Component, public IChunkActivatable {
 public:
  enum class EDirectionType : int { VECTOR = 0, TRANSFORM = 1, ATTACKABLE = 2 };
  struct Direction {
    float m_Chances = 1.0f;
    EDirectionType m_Type = EDirectionType::VECTOR;
    Vector3 m_Vector;
    engine::Handle<engine::Transform> m_Target;
    engine::Handle<Attackable> m_AttackableTarget;
    std::string m_TargetPath, m_AttackablePath;
  };

  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void Start() override;
  void OnDestroy() override { ReportGuided(); }

  void ActivateInChunk(bool activate) override;
  void OnUnitTouched(int teamId, Vector3& direction, int& targetEntityId);
  // The direction a unit of that team takes; null only for a guide without directions.
  const Direction* PickDirection(int teamId);

  std::vector<Direction> m_Directions;
  void SetRandom(foundation::IRandomSource* random) { m_Random = random; }

 private:
  int TargetIdOf(const engine::Transform* t) const;
  void ReportGuided();

  UnitGuideBridge* mUnitGuideBridge = nullptr;
  foundation::IRandomSource* m_Random = nullptr;
  std::unordered_map<const engine::Transform*, int> mDirectionTargetObjects;
  int m_Guided = 0;
};

class UnitGuideBridge : public engine::Component, public IUnitGuideBridge {
 public:
  int InteractWithUnitTeam = -1;

  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override { Register(); }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void Update() override;

  void SetGameController(GameController* controller) { m_GameController = controller; }
  void Init(EnemyUnitGuide& guide);
  void ActivateInChunk(bool activate);
  bool IsRegistered() const { return m_IsRegistered; }
  int EntityId() const { return m_EntityId; }

  // IUnitGuideBridge
  const IGeoRectangleTrigger* RectangleTrigger() const override;
  void OnUnitTouched(int teamId, Vector3& direction, int& targetEntityId) override;

 private:
  void Register();
  void Unregister();

  GameController* m_GameController = nullptr;
  class GeoRectangleTrigger* m_RectangleTrigger = nullptr;
  EnemyUnitGuide* m_EnemyUnitGuide = nullptr;
  int m_EntityId = 0;
  bool m_IsRegistered = false;
  bool m_IsChunkActive = true;
};

}  // namespace battle
