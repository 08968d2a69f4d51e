#pragma once
// An obstacle of the lane and its bridge to the simulation, as each sees the other. The
// obstacle (a level element) decides what a hit does; the bridge registers its one trigger
// (and, when asked, a target and a life) while its chunk is played and hands it the damage the
// simulation deals.

#include <cstdint>

namespace battle {

class IObstacle {
 public:
  virtual ~IObstacle() = default;
  // Damage in stored units (x 100), delivered during the simulation's tick.
  virtual void TakeDamageFromGameController(std::int32_t damage) = 0;
};

class IObstacleLink {
 public:
  virtual ~IObstacleLink() = default;
  // healthPoint: stored units; 0 or less registers no life (the obstacle is never damaged).
  // The values are kept for every later registration.
  virtual void Init(IObstacle& obstacle, std::int32_t healthPoint, bool interactWithAlly,
                    bool interactWithEnemy) = 0;
  virtual void ActivateInChunk(bool activate) = 0;
  // The trigger follows the obstacle's active state.
  virtual void SetActive(bool active) = 0;
  virtual bool IsRegistered() const = 0;
};

}  // namespace battle
