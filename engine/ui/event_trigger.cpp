/*
 * Keeps one entry per event type in a list, creating it when the first listener for that type
 * arrives, and passes a raised event to the entry whose type matches.
 */
#include "engine/ui/event_trigger.h"

namespace engine::ui {

std::string EventTrigger::Describe() const {
  return "entries=" + std::to_string(m_Entries.size());
}

EventTrigger::Entry& EventTrigger::GetOrAddEntry(EventTriggerType type) {
  for (auto& e : m_Entries) {
    if (e->eventID == type) return *e;
  }
  // Entries are separate heap objects, so references handed out earlier survive growth of the
  // vector.
  m_Entries.push_back(std::make_unique<Entry>());
  m_Entries.back()->eventID = type;
  return *m_Entries.back();
}

EventToken EventTrigger::AddListener(EventTriggerType type,
                                     Event<void(PointerEventData&)>::Handler handler) {
  return GetOrAddEntry(type).callback.Add(std::move(handler));
}

void EventTrigger::Raise(EventTriggerType type, PointerEventData& e) {
  // Entries may be added by a listener; index access stays valid.
  for (std::size_t i = 0; i < m_Entries.size(); ++i) {
    if (m_Entries[i]->eventID == type) m_Entries[i]->callback.Invoke(e);
  }
}

}  // namespace engine::ui
