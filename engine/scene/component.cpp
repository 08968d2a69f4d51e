/*
 * Keeps a component's enabled state, routines and destroy token in step with its GameObject, and
 * forwards scene queries to that object's manager. SetEnabled fires OnEnable or OnDisable only for
 * an awake component on an active object; otherwise it just stores the flag, which
 * GameObject::Wake reads later. Both classes share m_EnabledCalled, which keeps the two callbacks
 * paired.
 */
#include "engine/scene/component.h"

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"

namespace engine {

Component::~Component() {
  if (m_DestroyToken) m_DestroyToken->Cancel();
  if (m_GameObject && m_Registered) {
    m_GameObject->Manager().Unregister(*this);
  }
}

void Component::Load(const nlohmann::json&) {}
void Component::Inject(di::Container&) {}

Transform& Component::GetTransform() const {
  return m_GameObject->GetTransform();
}
const std::string& Component::Name() const {
  return m_GameObject->Name();
}
SceneManager& Component::Scenes() const {
  return m_GameObject->Manager();
}
const Time& Component::GetTime() const {
  return m_GameObject->Manager().GetTime();
}

bool Component::IsActiveAndEnabled() const {
  return m_Enabled && !m_Destroyed && m_GameObject && m_GameObject->ActiveInHierarchy();
}

void Component::SetEnabled(bool enabled) {
  if (enabled == m_Enabled) return;
  m_Enabled = enabled;
  if (!m_GameObject || m_Destroyed || !m_Awoken || !m_GameObject->ActiveInHierarchy()) return;
  SceneManager& mgr = m_GameObject->Manager();
  if (enabled) {
    if (!m_EnabledCalled) {
      m_EnabledCalled = true;
      mgr.Call(*this, &Component::OnEnable, "OnEnable");
      mgr.QueueStart(*this);
      mgr.Relist(*this);
    }
  } else if (m_EnabledCalled) {
    // Cleared before OnDisable runs, so a SetEnabled(true) made inside that callback finds it
    // false and calls OnEnable again.
    m_EnabledCalled = false;
    mgr.Relist(*this);
    mgr.Call(*this, &Component::OnDisable, "OnDisable");
  }
}

RoutineHandle Component::StartCoroutine(Routine routine) {
  if (!routine.Valid()) return {};
  if (!m_GameObject || m_Destroyed || !m_GameObject->ActiveInHierarchy()) {
    log::Error("Coroutine couldn't be started because the game object '{}' is inactive",
               m_GameObject ? m_GameObject->Name() : std::string());
    return {};  // the routine is freed unstarted
  }
  return m_GameObject->Manager().Routines().Start(std::move(routine), this);
}

void Component::StopCoroutine(const RoutineHandle& handle) {
  if (!m_GameObject) return;
  auto s = handle.State().lock();
  // Ignores a handle whose routine is gone, has no owner or belongs to another component.
  if (!s || !s->hasOwner || s->owner.Get() != this) return;
  m_GameObject->Manager().Routines().Stop(handle);
}

void Component::StopAllCoroutines() {
  if (m_Routines.empty() || !m_GameObject) return;
  // The loop walks a local list, so changes to m_Routines while a routine is being stopped cannot
  // invalidate it.
  auto list = std::move(m_Routines);
  m_Routines.clear();
  RoutineScheduler& routines = m_GameObject->Manager().Routines();
  for (auto& w : list) routines.Stop(RoutineHandle(w));
}

CancellationToken Component::DestroyCancellationToken() {
  if (!m_DestroyToken) {
    m_DestroyToken = std::make_unique<CancellationTokenSource>();
    // The source is made on first request; one first requested after destruction starts out
    // cancelled, so late tasks do not wait for a second destroy.
    if (m_Destroyed) m_DestroyToken->Cancel();
  }
  return m_DestroyToken->Token();
}

}  // namespace engine
