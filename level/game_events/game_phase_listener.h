#pragma once
// Components that switch their object on exactly in one game phase (or sub-phase). An object
// that starts inactive is not woken until first activated, so PhaseListenerInitializer, on an
// active ancestor, initialises every listener below it, inactive ones included.

#include "engine/event.h"
#include "engine/scene/component.h"
#include "level/game_phase.h"

namespace level {

class IGameEventsDispatcher;

class GamePhaseListener : public engine::Component {
 public:
  GamePhaseListener() = default;
  explicit GamePhaseListener(GamePhase phase) : m_GamePhase(phase) {}

  void Inject(engine::di::Container& container) override;
  void SetDispatcher(IGameEventsDispatcher* dispatcher) { m_Dispatcher = dispatcher; }
  // Subscribes once; a second call does nothing.
  void Initialize();
  bool IsInitialized() const { return m_IsInitialized; }

  void Awake() override { Initialize(); }
  void OnDestroy() override;

  GamePhase m_GamePhase = GamePhase::MAIN_MENU;

 private:
  IGameEventsDispatcher* m_Dispatcher = nullptr;
  engine::EventToken m_Token = 0;
  bool m_IsInitialized = false;
};

class GameSubPhaseListener : public engine::Component {
 public:
  GameSubPhaseListener() = default;
  explicit GameSubPhaseListener(GameSubPhase subPhase) : m_GameSubPhase(subPhase) {}

  void Inject(engine::di::Container& container) override;
  void SetDispatcher(IGameEventsDispatcher* dispatcher) { m_Dispatcher = dispatcher; }
  void Initialize();
  bool IsInitialized() const { return m_IsInitialized; }

  void Awake() override { Initialize(); }
  void OnDestroy() override;

  GameSubPhase m_GameSubPhase = GameSubPhase::NONE;

 private:
  IGameEventsDispatcher* m_Dispatcher = nullptr;
  engine::EventToken m_Token = 0;
  bool m_IsInitialized = false;
};

class PhaseListenerInitializer : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace level
