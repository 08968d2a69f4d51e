/*
 * Passes each trigger's argument straight to the matching event. Only the phase is kept, so a late
 * subscriber can ask for it but not for a missed sub-phase, chunk or timer value.
 */
#pragma once

#include "game/progress/i_game_events_dispatcher.h"

namespace game {

class GameEventsDispatcher final : public IGameEventsDispatcher {
 public:
  void SetPhase(GamePhase phase) override {
    // Stored before the raise, so handlers calling CurrentPhase() get the new phase.
    m_CurrentPhase = phase;
    OnGamePhaseChanged.Invoke(phase);
  }
  void TriggerOnStartChunk(PlayedChunk* chunk) override { OnStartChunk.Invoke(chunk); }
  void TriggerOnGameSubPhaseChanged(GameSubPhase subPhase) override {
    OnGameSubPhaseChanged.Invoke(subPhase);
  }
  void TriggerOnBonusLevelTimerUpdated(int secondsLeft) override {
    OnBonusLevelTimerUpdated.Invoke(secondsLeft);
  }
  void TriggerOnCompletedChunk(PlayedChunk* chunk) override { OnCompletedChunk.Invoke(chunk); }
  GamePhase CurrentPhase() const override { return m_CurrentPhase; }

 private:
  GamePhase m_CurrentPhase = GamePhase::NONE;
};

}  // namespace game
