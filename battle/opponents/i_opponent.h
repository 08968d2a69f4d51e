#pragma once
// What the level's chunks and states see of an enemy base and of a computer-played rival
// cannon: both are components of a chunk template, found by the level generator among the
// chunk's objects. The battle's opponent components implement them.

#include <cstdint>

#include "engine/event.h"
#include "engine/scene/component.h"

namespace battle {

// How often the enemy brain picks an opponent to fire.
enum class ESpawnPriority { LOW = 0, MEDIUM = 1, HIGH = 2, NONE = 3 };

class IOpponent : public engine::Component {
 public:
  // Set or clear whether the opponent takes part in the current chunk.
  virtual void Activate() = 0;
  virtual void Disable() = 0;
  virtual bool IsActive() const = 0;
  virtual int TeamId() const = 0;
  // Registers with the simulation (true) or leaves it (false) as its chunk starts or ends.
  virtual void ActivateInChunk(bool active) = 0;
  // Life left as the simulation stores it (shown units × 100); 0 or less is down.
  virtual std::int32_t CurrentLife() const = 0;
  virtual ESpawnPriority SpawnPriority() const = 0;
  virtual void SetSpawnPriority(ESpawnPriority priority) = 0;
  virtual void ResetSpawnPriority() = 0;

  // Raised once, when the opponent dies.
  engine::Event<void(IOpponent&)> OnDead;
};

// An enemy cannon carrier that moves sideways at random and fires its whole charge.
class IAIPlayer : public engine::Component {
 public:
  virtual void Launch() = 0;
  virtual void Stop() = 0;
};

}  // namespace battle
