/*
 * Keeps the delayed and per-frame callbacks in one list and runs those that are due on each
 * Update. Ids are handed out in rising order and not reused, so a late cancel of a finished entry
 * does nothing.
 */
#include "online/nakama_timer.h"

#include <algorithm>

namespace online {

NakamaTimer::CallbackId NakamaTimer::DelayedCallback(double delaySeconds,
                                                     std::function<void()> action) {
  const CallbackId id = m_NextId++;
  m_Callbacks.push_back({id, m_Now() + delaySeconds, std::move(action), false});
  return id;
}

NakamaTimer::CallbackId NakamaTimer::UpdateCallback(std::function<void()> action) {
  const CallbackId id = m_NextId++;
  // Time 0.0 is at or before any clock reading since start-up, so the entry is due at every
  // Update.
  m_Callbacks.push_back({id, 0.0, std::move(action), true});
  return id;
}

void NakamaTimer::CancelCallback(CallbackId id) {
  std::erase_if(m_Callbacks, [id](const NakamaDelayedCallback& c) { return c.Id == id; });
}

bool NakamaTimer::IsPending(CallbackId id) const {
  return std::any_of(m_Callbacks.begin(), m_Callbacks.end(),
                     [id](const NakamaDelayedCallback& c) { return c.Id == id; });
}

double NakamaTimer::DueTime(CallbackId id) const {
  for (const NakamaDelayedCallback& c : m_Callbacks) {
    if (c.Id == id && !c.Periodic) return c.CallbackTime;
  }
  return -1.0;
}

void NakamaTimer::Update() {
  const double now = m_Now();
  std::vector<CallbackId> due;
  for (const NakamaDelayedCallback& c : m_Callbacks) {
    if (c.CallbackTime <= now) due.push_back(c.Id);
  }
  // Works from ids, because a callback may add or cancel entries and so move the list's elements.
  for (CallbackId id : due) {
    auto it = std::find_if(m_Callbacks.begin(), m_Callbacks.end(),
                           [id](const NakamaDelayedCallback& c) { return c.Id == id; });
    if (it == m_Callbacks.end()) continue;  // cancelled by an earlier callback
    // Copied out, as erasing the entry, or a cancel from inside the action, would destroy the
    // function being run.
    std::function<void()> action = it->Callback;
    if (!it->Periodic) m_Callbacks.erase(it);
    if (action) action();
  }
}

}  // namespace online
