/*
 * Counts ticks until initialisation is due, then fires a one-time event; later subscribers are
 * called immediately.
 */
#include "platform/quorin_zemba_behaviour.h"

#include "engine/log/log.h"

namespace platform {

engine::EventToken QuorinZembaBehaviour::SubscribeOnInitFinishedEvent(
    std::function<void()> callback) {
  if (!callback) return 0;
  if (m_IsInitialized) {
    callback();
    return 0;
  }
  return m_OnInitFinished.Add(std::move(callback));
}

void QuorinZembaBehaviour::Tick() {
  if (m_IsInitialized) return;
  if (++m_Ticks >= m_InitFrames) FinishInitialization();
}

void QuorinZembaBehaviour::FinishInitialization() {
  // Set before Invoke, so a callback that subscribes again runs at once instead of landing in the
  // list cleared below.
  m_IsInitialized = true;
  engine::log::Info("Publisher SDK initialised");
  m_OnInitFinished.Invoke();
  m_OnInitFinished.Clear();
}

}  // namespace platform
