#pragma once
// The player's defence as other subsystems see it: the crossing event of the defence line,
// the alarm that the engine bridge activates at every chunk start, and the clear wave.
//
// The crossing event is game-wide: one PlayerLineEvents is owned by the composition root (bound
// in the container) and every defence line raises it. A handler added by a level state reads
// one raise per tick in which enemy units reached the line, however many crossed.

#include <functional>

#include "engine/event.h"

namespace engine {
class Transform;
}

namespace battle {

struct PlayerLineEvents {
  engine::Event<void()> onCrossed;
};

class IPlayerAlarm {
 public:
  virtual ~IPlayerAlarm() = default;
  // True at the start of every played chunk: listen for enemy units touching the alarm area.
  virtual void ActivateInChunk(bool active) = 0;
};

class IPlayerClearWave {
 public:
  virtual ~IPlayerClearWave() = default;
  // Starts a wave that kills every enemy unit behind its front; onWaveFinished runs once the
  // front has gone past its reach.
  virtual void TriggerPlayerClearWave(std::function<void()> onWaveFinished) = 0;
};

// The scene's defence line and alarm, read by the engine bridge at every chunk start (the
// enemy units walk against the line's forward).
class IPlayerContainer {
 public:
  virtual ~IPlayerContainer() = default;
  virtual const engine::Transform* PlayerLineTransform() const = 0;
  virtual IPlayerAlarm* GetPlayerAlarm() const = 0;
};

}  // namespace battle
