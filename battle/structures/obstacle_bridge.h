#pragma once
// Registers an obstacle's one trigger (a line, rectangle or circle trigger on the same object)
// with the simulation while the object is enabled and its chunk is played, with a target for
// units when IsTargetOpti and a life when the obstacle has health. Every frame it sends the
// target's position when it moved and each trigger shape that changed. The simulation's entity
// id is kept across registrations.
//
// Authored field: "IsTargetOpti" (bool, false).

#include "battle/core/battle_math.h"
#include "battle/core/i_structure_bridges.h"
#include "battle/structures/i_obstacle.h"
#include "engine/scene/component.h"

namespace battle {

class GameController;

class ObstacleBridge : public engine::Component, public IObstacleBridge, public IObstacleLink {
 public:
  bool IsTargetOpti = false;

  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override { Register(); }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void Update() override;

  void SetGameController(GameController* controller) { m_GameController = controller; }
  int EntityId() const { return m_EntityId; }
  bool NeedToRegister() const;
  bool NeedToUnRegister() const { return m_IsRegistered; }

  // IObstacleLink
  void Init(IObstacle& obstacle, std::int32_t healthPoint, bool interactWithAlly,
            bool interactWithEnemy) override;
  void ActivateInChunk(bool activate) override;
  void SetActive(bool active) override;
  bool IsRegistered() const override { return m_IsRegistered; }

  // IObstacleBridge
  Vector3 Position() const override;
  const IGeoLineTrigger* LineTrigger() const override { return m_LineTrigger; }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return m_RectangleTrigger; }
  const IGeoCircleTrigger* CircleTrigger() const override { return m_CircleTrigger; }
  void TakeDamageFromGameController(std::int32_t damage) override;

 private:
  void Register();
  void Unregister();

  GameController* m_GameController = nullptr;
  IGeoLineTrigger* m_LineTrigger = nullptr;
  IGeoRectangleTrigger* m_RectangleTrigger = nullptr;
  IGeoCircleTrigger* m_CircleTrigger = nullptr;
  int m_EntityId = 0;
  IObstacle* m_Obstacle = nullptr;
  bool m_SavedIsTarget = false;
  std::int32_t m_SaveHealthPoints = 0;
  bool m_SaveInteractWithAlly = false;
  bool m_SaveInteractWithEnemy = false;
  Vector3 m_LastPosition;
  bool m_IsActive = true;
  bool m_IsRegistered = false;
  bool m_IsChunkActive = true;
};

}  // namespace battle
