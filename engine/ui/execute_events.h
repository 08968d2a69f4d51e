#pragma once
// Finding and calling the handlers of a pointer event on scene objects.

#include <exception>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/ui/pointer_events.h"

namespace engine::ui {

// An enabled component of the object, active in the hierarchy, implements H.
template <class H>
bool HasHandler(const GameObject& object) {
  if (!object.ActiveInHierarchy()) return false;
  for (const auto& c : object.Components()) {
    if (c->IsActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
  }
  return false;
}

// The object itself or its nearest parent that handles H; null when none.
template <class H>
GameObject* GetEventHandler(GameObject* object) {
  for (GameObject* g = object; g; g = g->Parent()) {
    if (HasHandler<H>(*g)) return g;
  }
  return nullptr;
}

// Calls `call(handler)` on every handler component of the object; returns whether any ran.
// An exception escaping a handler is logged and the others still run.
template <class H, class F>
bool Execute(GameObject* object, F&& call) {
  if (!object) return false;
  std::vector<std::pair<Component*, H*>> handlers;
  for (const auto& c : object->Components()) {
    if (H* h = dynamic_cast<H*>(c.get())) handlers.emplace_back(c.get(), h);
  }
  bool any = false;
  for (auto& [component, handler] : handlers) {
    if (!component->IsActiveAndEnabled()) continue;
    any = true;
    try {
      call(*handler);
    } catch (const std::exception& e) {
      log::Exception("UI event handler", e);
    } catch (...) {
      log::UnknownException("UI event handler");
    }
  }
  return any;
}

}  // namespace engine::ui
