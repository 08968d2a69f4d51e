#pragma once
// The battle side of a touch-driven lane element: registers the rectangle or circle trigger on
// its object as a unit touch listener, pushes the trigger's shape whenever it moved (active
// while registered), and forwards the units the simulation reports to the element. The
// simulation's entity id is kept across registrations.

#include "battle/core/i_unit_touch_listener.h"
#include "battle/triggers/i_lane_touch.h"
#include "engine/scene/component.h"

namespace battle {

class GameController;
class GameControllerBridge;
class IGeoTriggerBridge;

class TouchListenerBridge : public engine::Component,
                            public IUnitTouchListener,
                            public ILaneTouchLink {
 public:
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnEnable() override { Register(); }
  void OnDisable() override { Unregister(); }
  void OnDestroy() override { Unregister(); }
  void Update() override;

  void SetGameController(GameController* controller) { m_GameController = controller; }
  void SetEngineBridge(GameControllerBridge* bridge) { m_EngineBridge = bridge; }
  int EntityId() const { return m_EntityId; }

  // ILaneTouchLink
  void Init(ILaneTouchListener& listener, bool requiresChunk) override;
  void ActivateInChunk(bool activate) override;
  bool IsRegistered() const override { return m_Registered; }
  void BoostUnit(int entityId, float speedMultiplier, float duration,
                 const Vector3& direction) override;
  void NotifyPortalIn(int entityId) override;
  bool TeleportUnit(int entityId, const Vector3& position) override;
  bool IsUnitAlive(int entityId) const override;
  void DespawnUnit(int entityId) override;
  bool ShouldLimitUnits() const override;

  // IUnitTouchListener
  void OnUnitTouch(UnitOpti& unit) override;
  const IGeoTriggerBridge* Trigger() const override { return m_Trigger; }

 private:
  void Register();
  void Unregister();

  GameController* m_GameController = nullptr;
  GameControllerBridge* m_EngineBridge = nullptr;
  IGeoTriggerBridge* m_Trigger = nullptr;
  ILaneTouchListener* m_Listener = nullptr;
  int m_EntityId = 0;
  bool m_Registered = false;
  bool m_ChunkActive = true;
  bool m_RequiresChunk = true;
};

}  // namespace battle
