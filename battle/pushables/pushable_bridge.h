#pragma once
// Registers a pushable's two faces with the simulation while the object is enabled and its
// chunk is played, sends a face's rectangle whenever it moved, and hands the summed push powers
// of every tick to the pushable. The three entity ids are kept across registrations.

#include "battle/core/i_structure_bridges.h"
#include "engine/scene/component.h"

namespace battle {

class GameController;
class GeoRectangleTrigger;
class Pushable;

class PushableBridge : public engine::Component, public IPushableBridge {
 public:
  void Inject(engine::di::Container& container) override;
  void OnEnable() override { Register(); }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void Update() override;

  void SetGameController(GameController* controller) { m_GameController = controller; }
  void Init(Pushable& pushable);
  void ActivateInChunk(bool activate);
  bool NeedToRegister() const { return !m_IsRegistered && m_IsChunkActive && m_Pushable; }
  bool IsRegistered() const { return m_IsRegistered; }
  int EntityId() const { return m_EntityId; }
  int AllyTriggerEntityId = 0;
  int EnemyTriggerEntityId = 0;

  // IPushableBridge
  const IGeoRectangleTrigger* AllyTrigger() const override;
  const IGeoRectangleTrigger* EnemyTrigger() const override;
  void SetUnitsPower(std::int32_t totalAllyPower, std::int32_t totalEnemyPower) override;

 private:
  void Register();
  void Unregister();

  GameController* m_GameController = nullptr;
  GeoRectangleTrigger* m_AllyTrigger = nullptr;
  GeoRectangleTrigger* m_EnemyTrigger = nullptr;
  Pushable* m_Pushable = nullptr;
  int m_EntityId = 0;
  bool m_IsRegistered = false;
  bool m_IsChunkActive = true;
};

}  // namespace battle
