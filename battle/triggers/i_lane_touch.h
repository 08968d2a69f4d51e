#pragma once
// A touch-driven lane element (turbo pad, portal, platform edge) and its bridge to the
// simulation, as each sees the other. The bridge registers the element's trigger as a touch
// listener while its chunk is played, reports each unit that enters it (once per unit and
// element), and carries out what the element does to units. Units are named by entity id:
// an id is never given twice, so a unit that died reads as gone even when its pooled body has
// been reused by another unit.

#include "battle/core/battle_math.h"

namespace battle {

struct TouchedUnit {
  int EntityId = 0;
  int TeamId = 0;
};

class ILaneTouchListener {
 public:
  virtual ~ILaneTouchListener() = default;
  virtual void OnUnitTouch(const TouchedUnit& unit) = 0;
};

class ILaneTouchLink {
 public:
  virtual ~ILaneTouchLink() = default;
  // Links the element; requiresChunk: registered only while its chunk is played (a platform
  // edge registers as soon as it is linked).
  virtual void Init(ILaneTouchListener& listener, bool requiresChunk) = 0;
  virtual void ActivateInChunk(bool activate) = 0;
  virtual bool IsRegistered() const = 0;

  // A turbo's boost, scaled by the unit's base speed; the unit's body is told.
  virtual void BoostUnit(int entityId, float speedMultiplier, float duration,
                         const Vector3& direction) = 0;
  virtual void NotifyPortalIn(int entityId) = 0;
  // Puts the unit's body at position and tells it; false (nothing moved) when the unit is gone.
  virtual bool TeleportUnit(int entityId, const Vector3& position) = 0;
  virtual bool IsUnitAlive(int entityId) const = 0;
  virtual void DespawnUnit(int entityId) = 0;
  // More mob bodies live than the battle's unit limit.
  virtual bool ShouldLimitUnits() const = 0;
};

}  // namespace battle
