#include "level/game_events/game_phase_listener.h"

#include <utility>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "game/progress/i_game_events_dispatcher.h"

namespace level {

namespace {

// Both listeners follow one value of the bus: subscribe once, then keep the object active
// exactly while the bus reports the wanted value. Returns false when there is no bus. The
// handler reaches the object through a weak handle: the bus may still call it in the raise
// that destroys the listener.
template <class Value>
bool FollowValue(engine::Component& self, const char* className, const Value& wanted,
                 bool& initialized, engine::EventToken& token,
                 engine::Event<void(Value)>* event) {
  if (initialized) return true;
  if (!event) {
    engine::log::Error("{} on {} has no game events dispatcher", className, self.Name());
    return false;
  }
  initialized = true;
  engine::Handle<engine::GameObject> object(&self.GetGameObject());
  token = event->Add([&wanted, object](Value value) {
    if (engine::GameObject* go = object.Get()) go->SetActive(value == wanted);
  });
  return true;
}

}  // namespace

void GamePhaseListener::Inject(engine::di::Container& container) {
  if (!m_Dispatcher) m_Dispatcher = container.TryResolve<game::IGameEventsDispatcher>();
}

void GamePhaseListener::Initialize() {
  FollowValue(*this, "GamePhaseListener", m_GamePhase, m_IsInitialized, m_Token,
              m_Dispatcher ? &m_Dispatcher->OnGamePhaseChanged : nullptr);
}

void GamePhaseListener::OnDestroy() {
  if (m_IsInitialized && m_Dispatcher) m_Dispatcher->OnGamePhaseChanged.Remove(m_Token);
  m_IsInitialized = false;
}

void GameSubPhaseListener::Inject(engine::di::Container& container) {
  if (!m_Dispatcher) m_Dispatcher = container.TryResolve<game::IGameEventsDispatcher>();
}

void GameSubPhaseListener::Initialize() {
  FollowValue(*this, "GameSubPhaseListener", m_GameSubPhase, m_IsInitialized, m_Token,
              m_Dispatcher ? &m_Dispatcher->OnGameSubPhaseChanged : nullptr);
}

void GameSubPhaseListener::OnDestroy() {
  if (m_IsInitialized && m_Dispatcher) m_Dispatcher->OnGameSubPhaseChanged.Remove(m_Token);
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
