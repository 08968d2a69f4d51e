#pragma once
// The game-wide bus of where the game stands: the phase (stored), the sub-phase inside a level,
// chunk start and win, and the seconds left in a bonus level (broadcast only).
//
// Handlers are added and removed in pairs through the returned token. A raise calls the
// handlers registered when it began; one added during the raise is first called by the next
// raise, and one removed during the raise is not called any more (its owner may be gone).

#include <functional>

#include "engine/event.h"
#include "level/game_phase.h"

namespace level {

class LevelChunk;

class IGameEventsDispatcher {
 public:
  using GamePhaseChanged = std::function<void(GamePhase)>;
  using GameSubPhaseChanged = std::function<void(GameSubPhase)>;
  using ChunkEvent = std::function<void(LevelChunk*)>;
  using BonusLevelTimerUpdated = std::function<void(int)>;

  virtual ~IGameEventsDispatcher() = default;

  virtual engine::EventToken AddOnGamePhaseChanged(GamePhaseChanged handler) = 0;
  virtual void RemoveOnGamePhaseChanged(engine::EventToken token) = 0;
  virtual engine::EventToken AddOnGameSubPhaseChanged(GameSubPhaseChanged handler) = 0;
  virtual void RemoveOnGameSubPhaseChanged(engine::EventToken token) = 0;
  virtual engine::EventToken AddOnStartChunk(ChunkEvent handler) = 0;
  virtual void RemoveOnStartChunk(engine::EventToken token) = 0;
  virtual engine::EventToken AddOnCompletedChunk(ChunkEvent handler) = 0;
  virtual void RemoveOnCompletedChunk(engine::EventToken token) = 0;
  virtual engine::EventToken AddOnBonusLevelTimerUpdated(BonusLevelTimerUpdated handler) = 0;
  virtual void RemoveOnBonusLevelTimerUpdated(engine::EventToken token) = 0;

  // Stores the phase, then raises the phase event (again when it is the same phase).
  virtual void SetPhase(GamePhase phase) = 0;
  virtual void TriggerOnStartChunk(LevelChunk* chunk) = 0;
  // The sub-phase is only broadcast, never stored.
  virtual void TriggerOnGameSubPhaseChanged(GameSubPhase subPhase) = 0;
  virtual void TriggerOnBonusLevelTimerUpdated(int secondsLeft) = 0;
  virtual void TriggerOnCompletedChunk(LevelChunk* chunk) = 0;
  // The last phase set; NONE before any.
  virtual GamePhase CurrentPhase() const = 0;
};

// Sub-phases in which the crowds keep generating units.
inline bool IsUnitGenerationPhase(GameSubPhase subPhase) {
  return subPhase == GameSubPhase::ROUND_PLAY || subPhase == GameSubPhase::ROUND_CELEBRATION ||
         subPhase == GameSubPhase::ULTIMATE;
}

}  // namespace level
