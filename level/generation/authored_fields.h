#pragma once
// Reading the authored fields of the level's components from their template entries, and
// resolving the references between objects of one template (written as child paths).

#include <string>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/config/authored_fields.h"

namespace level::detail {

// Assigns j[key] to out when present and of the right type; a wrong type is a logged error and
// the default stays.
template <class T>
void ReadAuthored(const nlohmann::json& j, const char* key, T& out, const engine::Component& c,
                  const char* type) {
  foundation::authored::Read(j, key, out, c, type);
}

// The object that a reference path names: "" is none, "." the owner's own object, anything
// else a path below the owner ("Handles/Start", "../Beside"). A path that names nothing is a
// logged error.
inline engine::GameObject* FindReferenced(const engine::Component& owner, const std::string& path,
                                          const char* type, const char* field) {
  return foundation::authored::Find(owner, path, type, field);
}

template <class T>
T* FindReferencedComponent(const engine::Component& owner, const std::string& path,
                           const char* type, const char* field) {
  engine::GameObject* go = FindReferenced(owner, path, type, field);
  if (!go) return nullptr;
  T* c = go->GetComponent<T>();
  if (!c) {
    engine::log::Error("{} on '{}': {} '{}' has no component of the expected type", type,
                       owner.Name(), field, path);
  }
  return c;
}

}  // namespace level::detail
