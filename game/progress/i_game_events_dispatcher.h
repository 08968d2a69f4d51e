#pragma once
// The game-wide bus of where the game stands: the phase (stored), the sub-phase inside a level,
// chunk start and win, and the seconds left in a bonus level (broadcast only).
//
// Subscribers add and remove their handlers on the On… events in pairs. A raise calls the
// handlers registered when it began: one added during the raise is first called by the next
// raise, and one removed during the raise is still called by it. A handler whose owner another
// handler may destroy during the same raise must therefore check that its owner still lives
// (a weak handle, or a flag the owner clears).

#include <functional>

#include "engine/event.h"
#include "game/progress/game_phase.h"
#include "game/progress/played_chunk.h"

namespace game {

class IGameEventsDispatcher {
 public:
  using GamePhaseChanged = std::function<void(GamePhase)>;
  using GameSubPhaseChanged = std::function<void(GameSubPhase)>;
  using ChunkEvent = std::function<void(PlayedChunk*)>;
  using BonusLevelTimerUpdated = std::function<void(int)>;

  virtual ~IGameEventsDispatcher() = default;

  // Stores the phase, then raises the phase event (again when it is the same phase).
  virtual void SetPhase(GamePhase phase) = 0;
  virtual void TriggerOnStartChunk(PlayedChunk* chunk) = 0;
  // The sub-phase is only broadcast, never stored.
  virtual void TriggerOnGameSubPhaseChanged(GameSubPhase subPhase) = 0;
  virtual void TriggerOnBonusLevelTimerUpdated(int secondsLeft) = 0;
  virtual void TriggerOnCompletedChunk(PlayedChunk* chunk) = 0;
  // The last phase set; NONE before any.
  virtual GamePhase CurrentPhase() const = 0;

  engine::Event<void(GamePhase)> OnGamePhaseChanged{engine::EventDispatch::Snapshot};
  engine::Event<void(GameSubPhase)> OnGameSubPhaseChanged{engine::EventDispatch::Snapshot};
  engine::Event<void(PlayedChunk*)> OnStartChunk{engine::EventDispatch::Snapshot};
  engine::Event<void(PlayedChunk*)> OnCompletedChunk{engine::EventDispatch::Snapshot};
  // The whole seconds left in a bonus level.
  engine::Event<void(int)> OnBonusLevelTimerUpdated{engine::EventDispatch::Snapshot};
};

// Sub-phases in which the crowds keep generating units.
inline bool IsUnitGenerationPhase(GameSubPhase subPhase) {
  return subPhase == GameSubPhase::ROUND_PLAY || subPhase == GameSubPhase::ROUND_CELEBRATION ||
         subPhase == GameSubPhase::ULTIMATE;
}

}  // namespace game
