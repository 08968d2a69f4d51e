#include "level/game_events/game_phase_listener.h"

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "level/game_events/i_game_events_dispatcher.h"

namespace level {

void GamePhaseListener::Inject(engine::di::Container& container) {
  if (!m_Dispatcher) m_Dispatcher = container.TryResolve<IGameEventsDispatcher>();
}

void GamePhaseListener::Initialize() {
  if (m_IsInitialized) return;
  if (!m_Dispatcher) {
    engine::log::Error("GamePhaseListener on {} has no game events dispatcher", Name());
    return;
  }
  m_IsInitialized = true;
  engine::Handle<engine::GameObject> object(&GetGameObject());
  m_Token = m_Dispatcher->AddOnGamePhaseChanged([this, object](GamePhase phase) {
    if (engine::GameObject* go = object.Get()) go->SetActive(phase == m_GamePhase);
  });
}

void GamePhaseListener::OnDestroy() {
  if (m_IsInitialized && m_Dispatcher) m_Dispatcher->RemoveOnGamePhaseChanged(m_Token);
  m_IsInitialized = false;
}

void GameSubPhaseListener::Inject(engine::di::Container& container) {
  if (!m_Dispatcher) m_Dispatcher = container.TryResolve<IGameEventsDispatcher>();
}

void GameSubPhaseListener::Initialize() {
  if (m_IsInitialized) return;
  if (!m_Dispatcher) {
    engine::log::Error("GameSubPhaseListener on {} has no game events dispatcher", Name());
    return;
  }
  m_IsInitialized = true;
  engine::Handle<engine::GameObject> object(&GetGameObject());
  m_Token = m_Dispatcher->AddOnGameSubPhaseChanged([this, object](GameSubPhase subPhase) {
    if (engine::GameObject* go = object.Get()) go->SetActive(subPhase == m_GameSubPhase);
  });
}

void GameSubPhaseListener::OnDestroy() {
  if (m_IsInitialized && m_Dispatcher) m_Dispatcher->RemoveOnGameSubPhaseChanged(m_Token);
  m_IsInitialized = false;
}

void PhaseListenerInitializer::Awake() {
  for (auto* listener : GetGameObject().GetComponentsInChildren<GamePhaseListener>(true)) {
    listener->Initialize();
  }
  for (auto* listener : GetGameObject().GetComponentsInChildren<GameSubPhaseListener>(true)) {
    listener->Initialize();
  }
}

}  // namespace level
