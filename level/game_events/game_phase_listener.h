#pragma once
// Components that switch their object on exactly in one game phase (or sub-phase). An object
// that starts inactive is not woken until first activated, so PhaseListenerInitializer, on an
// active ancestor, initialises every listener below it, inactive ones included.

#include "engine/event.h"
#include "engine/scene/component.h"
#include "game/progress/game_phase.h"

namespace game {
class IGameEventsDispatcher;
}  // namespace game

namespace level {
class GamePhaseListener : public engine::Component {
 public:
  GamePhaseListener() = default;
  explicit GamePhaseListener(game::GamePhase phase) : m_GamePhase(phase) {}

  void Inject(engine::di::Container& container) override;
  void SetDispatcher(game::IGameEventsDispatcher* dispatcher) { m_Dispatcher = dispatcher; }
  // Subscribes once; a second call does nothing.
  void Initialize();
  bool IsInitialized() const { return m_IsInitialized; }

  void Awake() override { Initialize(); }
  void OnDestroy() override;

  game::GamePhase m_GamePhase = game::GamePhase::MAIN_MENU;

 private:
  game::IGameEventsDispatcher* m_Dispatcher = nullptr;
  engine::EventToken m_Token = 0;
  bool m_IsInitialized = false;
};

class GameSubPhaseListener : public engine::Component {
 public:
  GameSubPhaseListener() = default;
  explicit GameSubPhaseListener(game::GameSubPhase subPhase) : m_GameSubPhase(subPhase) {}

  void Inject(engine::di::Container& container) override;
  void SetDispatcher(game::IGameEventsDispatcher* dispatcher) { m_Dispatcher = dispatcher; }
  void Initialize();
  bool IsInitialized() const { return m_IsInitialized; }

  void Awake() override { Initialize(); }
  void OnDestroy() override;

  game::GameSubPhase m_GameSubPhase = game::GameSubPhase::NONE;

 private:
  game::IGameEventsDispatcher* m_Dispatcher = nullptr;
  engine::EventToken m_Token = 0;
  bool m_IsInitialized = false;
};

class PhaseListenerInitializer : public engine::Component {
 public:
  void Awake() override;
};

}  // namespace level
