#pragma once
// The engine-side components of level elements that the simulation calls back: enemy
// bases, obstacles, gates, the defence line, pushables and unit guides. A bridge registers
// while its chunk is played and unregisters before it is disabled or destroyed, so the
// simulation holds these by plain pointer only while they are registered.

#include <cstdint>

#include "battle/core/battle_math.h"
#include "battle/core/i_geo_trigger_bridge.h"

namespace battle {

struct UnitDuplicateParameters;

class IOpponentBridge {
 public:
  virtual ~IOpponentBridge() = default;
  virtual Vector3 Position() const = 0;
  // The base's attackable: max life (shown units), current life (stored units), flags.
  virtual std::int32_t GetMaxLife() const = 0;
  virtual std::int32_t CurrentLife() const = 0;
  virtual bool CanBeDamaged() const = 0;
  virtual bool IsDeathProtected() const = 0;
  // Exactly one is set; with both the line is used.
  virtual const IGeoLineTrigger* LineTrigger() const = 0;
  virtual const IGeoRectangleTrigger* RectangleTrigger() const = 0;
  virtual void TakeDamageFromGameController(std::int32_t damage) = 0;
  virtual void Die() = 0;
};

class IObstacleBridge {
 public:
  virtual ~IObstacleBridge() = default;
  virtual Vector3 Position() const = 0;
  virtual const IGeoLineTrigger* LineTrigger() const = 0;
  virtual const IGeoRectangleTrigger* RectangleTrigger() const = 0;
  virtual const IGeoCircleTrigger* CircleTrigger() const = 0;
  virtual void TakeDamageFromGameController(std::int32_t damage) = 0;
};

class IGateBridge {
 public:
  virtual ~IGateBridge() = default;
  virtual const IGeoLineTrigger* LineTrigger() const = 0;
  virtual const IGeoRectangleTrigger* RectangleTrigger() const = 0;
  virtual void OnUnitTouch(const UnitDuplicateParameters& parameters) = 0;
  // Pending copies of that team are dropped.
  virtual void CancelSpawning(int teamId) = 0;
};

class IPlayerLineBridge {
 public:
  virtual ~IPlayerLineBridge() = default;
  virtual const IGeoRectangleTrigger* RectangleTrigger() const = 0;
  // At most once per tick, after units crossed the line.
  virtual void OnUnitTouch() = 0;
  virtual void ShowDeathEffect(const Vector3& deathPosition) = 0;
};

class IPushableBridge {
 public:
  virtual ~IPushableBridge() = default;
  virtual const IGeoRectangleTrigger* AllyTrigger() const = 0;
  virtual const IGeoRectangleTrigger* EnemyTrigger() const = 0;
  // Every tick: the summed push powers of the units touching either face.
  virtual void SetUnitsPower(std::int32_t totalAllyPower, std::int32_t totalEnemyPower) = 0;
};

class IUnitGuideBridge {
 public:
  virtual ~IUnitGuideBridge() = default;
  virtual const IGeoRectangleTrigger* RectangleTrigger() const = 0;
  // Where to send a unit of that team: a direction, or a target entity id (0 for none).
  virtual void OnUnitTouched(int teamId, Vector3& direction, int& targetEntityId) = 0;
};

}  // namespace battle
