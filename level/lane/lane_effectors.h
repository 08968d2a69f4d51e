#pragma once
// The touch-driven lane elements: the turbo pad boosts every unit that runs over it (once per
// unit), the portal carries the units that enter it to its exit after a delay, and the platform
// edge removes the units that touch it while the battle holds more units than its limit. Each
// needs a TouchListenerBridge (battle) on its object, beside the trigger shape.
//
// Authored fields: Turbo "m_SpeedMultiplier", "m_Duration" (seconds); Portal "m_Exit" (path of
// the exit object below the portal), "m_TeleportDelay" (seconds).

#include <string>
#include <vector>

#include "battle/triggers/i_lane_touch.h"
#include "engine/event.h"
#include "level/generation/level_design_elements.h"

namespace level {

// What the three bridges share: finding the link on the object and registering through it.
class TouchEffectorLink {
 public:
  battle::ILaneTouchLink* Link() const { return m_Link; }

 protected:
  void FindLink(engine::Component& self, battle::ILaneTouchListener& listener, bool requiresChunk,
                const char* type);
  battle::ILaneTouchLink* m_Link = nullptr;
};

class Turbo : public Effector, public battle::ILaneTouchListener, public TouchEffectorLink {
 public:
  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void ActivateInChunk(bool activate) override;
  void OnUnitTouch(const battle::TouchedUnit& unit) override;

  void OnDestroy() override { Report(); }
  float m_SpeedMultiplier = 2.0f;
  float m_Duration = 1.0f;
  // Raised for every boost, with the unit's entity id (the boost sound is posted on it).
  engine::Event<void(int)> OnBoost;

 private:
  void Report();
  int m_Boosts = 0;
};

class Portal : public Effector, public battle::ILaneTouchListener, public TouchEffectorLink {
 public:
  struct WarppingUnit {
    int EntityId = 0;
    double Time = 0.0;
  };

  void Load(const nlohmann::json& data) override;
  void Awake() override;
  void Update() override;
  void ActivateInChunk(bool activate) override;
  void OnUnitTouch(const battle::TouchedUnit& unit) override;

  void OnDestroy() override { Report(); }
  float m_TeleportDelay = 0.5f;
  engine::Transform* m_Exit = nullptr;
  const std::vector<WarppingUnit>& WarpingUnits() const { return m_WarpingUnits; }
  // Raised for every unit that comes out at the exit.
  engine::Event<void(int)> OnTeleported;

 private:
  void Report();
  std::string m_ExitPath;
  std::vector<WarppingUnit> m_WarpingUnits;
  int m_Hops = 0;
};

class PlatformEdge : public engine::Component,
                     public battle::ILaneTouchListener,
                     public TouchEffectorLink {
 public:
  void Start() override;
  void ActivateInChunk(bool activate);
  void OnUnitTouch(const battle::TouchedUnit& unit) override;
  void OnDestroy() override;
  // Raised for every unit removed.
  engine::Event<void(int)> OnUnitRemoved;

 private:
  int m_Removed = 0;
};

}  // namespace level
