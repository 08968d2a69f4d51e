/*
 * Keeps a list of listener pointers for each event type and calls them when that type is
 * dispatched. Registration appends, so the list holds registration order and dispatch walks it
 * backwards. The pointers are not owned: a listener has to unregister from each type it joined
 * before it is destroyed, or a later dispatch calls a dead object.
 */
#include "platform/channel/client_events.h"

#include <algorithm>

#include "engine/log/log.h"

namespace platform {

void ClientEventManager::RegisterClientEventListener(ClientEventType type,
                                                     IClientEventListener& listener) {
  auto& list = m_Listeners[type];
  if (std::find(list.begin(), list.end(), &listener) != list.end()) {
    engine::log::Info("The listener({}) has been registered for Client Event({}).",
                      static_cast<const void*>(&listener), static_cast<int>(type));
    return;
  }
  list.push_back(&listener);
}

void ClientEventManager::UnRegisterClientEventListener(ClientEventType type,
                                                       IClientEventListener& listener) {
  auto it = m_Listeners.find(type);
  if (it == m_Listeners.end()) return;
  auto at = std::find(it->second.begin(), it->second.end(), &listener);
  if (at != it->second.end()) it->second.erase(at);
}

void ClientEventManager::DispatchClientEvent(ClientEventType type,
                                             const std::vector<std::string>& param) {
  auto it = m_Listeners.find(type);
  if (it == m_Listeners.end()) return;
  // The index is tested before it is decremented, so the unsigned value never wraps inside the
  // body: three listeners give 2, 1, 0. The size is checked again because a callback may have
  // removed several entries.
  for (std::size_t i = it->second.size(); i-- > 0;) {
    if (i < it->second.size()) it->second[i]->OnClientEventHandler(type, param);
  }
}

}  // namespace platform
