#pragma once
// Registers a gate's trigger (a line or a rectangle trigger on the same object) with the
// simulation while the object is enabled and its chunk is played, sends the trigger's shape
// whenever it moved, hands the units the simulation reports crossing it to the gate and makes
// the copies the gate asks for. The simulation's entity id is kept across registrations.

#include "battle/core/i_structure_bridges.h"
#include "battle/triggers/i_gate.h"
#include "engine/scene/component.h"

namespace battle {

class GameController;

class GateBridge : public engine::Component, public IGateBridge, public IGateLink {
 public:
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override { Register(); }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void Update() override;

  // The simulation to register with (the scene's one unless set).
  void SetGameController(GameController* controller) { m_GameController = controller; }
  int EntityId() const { return m_EntityId; }
  bool IsRegistered() const { return m_IsRegistered; }

  // IGateLink
  void Init(IGate& gate) override;
  void ActivateInChunk(bool activate) override;
  void SetActive(bool active) override;
  int SpawnCopy(const UnitDuplicateParameters& parameters) override;

  // IGateBridge
  const IGeoLineTrigger* LineTrigger() const override { return m_LineTrigger; }
  const IGeoRectangleTrigger* RectangleTrigger() const override { return m_RectangleTrigger; }
  void OnUnitTouch(const UnitDuplicateParameters& parameters) override;
  void CancelSpawning(int teamId) override;

 private:
  void Register();
  void Unregister();

  GameController* m_GameController = nullptr;
  IGeoLineTrigger* m_LineTrigger = nullptr;
  IGeoRectangleTrigger* m_RectangleTrigger = nullptr;
  int m_EntityId = 0;
  IGate* m_Gate = nullptr;
  bool m_IsActive = true;
  bool m_IsRegistered = false;
  bool m_IsChunkActive = true;
};

}  // namespace battle
