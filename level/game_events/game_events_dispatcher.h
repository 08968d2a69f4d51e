/*
 * Implements the bus with one engine event for each kind of news. An owner subscribes through an
 * Add call, keeps the returned token and hands it to the matching Remove, while the Set and
 * Trigger calls pass their argument straight on to that event. The phase is the one value kept
 * between raises, so a late subscriber can still ask CurrentPhase for it.
 */
#pragma once

#include "level/game_events/i_game_events_dispatcher.h"

namespace level {

class GameEventsDispatcher final : public IGameEventsDispatcher {
 public:
  engine::EventToken AddOnGamePhaseChanged(GamePhaseChanged handler) override {
    return m_OnGamePhaseChanged.Add(std::move(handler));
  }
  void RemoveOnGamePhaseChanged(engine::EventToken token) override {
    // The token must go back to the event that issued it, so each kind of handler has its own
    // Remove.
    m_OnGamePhaseChanged.Remove(token);
  }
  engine::EventToken AddOnGameSubPhaseChanged(GameSubPhaseChanged handler) override {
    return m_OnGameSubPhaseChanged.Add(std::move(handler));
  }
  void RemoveOnGameSubPhaseChanged(engine::EventToken token) override {
    m_OnGameSubPhaseChanged.Remove(token);
  }
  engine::EventToken AddOnStartChunk(ChunkEvent handler) override {
    return m_OnStartChunk.Add(std::move(handler));
  }
  void RemoveOnStartChunk(engine::EventToken token) override { m_OnStartChunk.Remove(token); }
  engine::EventToken AddOnCompletedChunk(ChunkEvent handler) override {
    return m_OnCompletedChunk.Add(std::move(handler));
  }
  void RemoveOnCompletedChunk(engine::EventToken token) override {
    m_OnCompletedChunk.Remove(token);
  }
  engine::EventToken AddOnBonusLevelTimerUpdated(BonusLevelTimerUpdated handler) override {
    return m_OnBonusLevelTimerUpdated.Add(std::move(handler));
  }
  void RemoveOnBonusLevelTimerUpdated(engine::EventToken token) override {
    m_OnBonusLevelTimerUpdated.Remove(token);
  }

  void SetPhase(GamePhase phase) override {
    // Stored before the raise, so a handler that reads CurrentPhase sees the new phase and not the
    // one being left.
    m_CurrentPhase = phase;
    m_OnGamePhaseChanged.Invoke(phase);
  }
  // The chunk is passed on as a bare pointer and not kept here; a handler that stores it must
  // watch its lifetime.
  void TriggerOnStartChunk(LevelChunk* chunk) override { m_OnStartChunk.Invoke(chunk); }
  void TriggerOnGameSubPhaseChanged(GameSubPhase subPhase) override {
    m_OnGameSubPhaseChanged.Invoke(subPhase);
  }
  void TriggerOnBonusLevelTimerUpdated(int secondsLeft) override {
    m_OnBonusLevelTimerUpdated.Invoke(secondsLeft);
  }
  void TriggerOnCompletedChunk(LevelChunk* chunk) override { m_OnCompletedChunk.Invoke(chunk); }
  GamePhase CurrentPhase() const override { return m_CurrentPhase; }

 private:
  GamePhase m_CurrentPhase = GamePhase::NONE;
  engine::Event<void(GamePhase)> m_OnGamePhaseChanged;
  engine::Event<void(GameSubPhase)> m_OnGameSubPhaseChanged;
  engine::Event<void(LevelChunk*)> m_OnStartChunk;
  engine::Event<void(LevelChunk*)> m_OnCompletedChunk;
  engine::Event<void(int)> m_OnBonusLevelTimerUpdated;
};

}  // namespace level
