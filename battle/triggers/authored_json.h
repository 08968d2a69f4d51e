#pragma once
// Reading the authored fields of the battle's level components from their template entries:
// a field of the wrong kind is a logged error and the default stays; references to other
// objects of the template are child paths ("" none, "." the component's own object).

#include <cmath>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace battle::authored {

template <class T>
void Read(const nlohmann::json& data, const char* key, T& out, const engine::Component& c,
          const char* type) {
  if (!data.is_object()) return;
  auto it = data.find(key);
  if (it == data.end() || it->is_null()) return;
  bool ok = false;
  if constexpr (std::is_same_v<T, bool>) {
    ok = it->is_boolean();
  } else if constexpr (std::is_integral_v<T>) {
    ok = it->is_number_integer();
  } else if constexpr (std::is_floating_point_v<T>) {
    ok = it->is_number() && std::isfinite(it->get<double>());
  } else if constexpr (std::is_same_v<T, std::string>) {
    ok = it->is_string();
  }
  if (!ok) {
    engine::log::Error("{} on '{}': field '{}' has the wrong type; default kept", type, c.Name(),
                       key);
    return;
  }
  out = it->get<T>();
}

// The object a path names below the component's object; a path that names nothing is logged.
inline engine::GameObject* Find(const engine::Component& owner, const std::string& path,
                                const char* type, const char* field) {
  if (path.empty()) return nullptr;
  if (path == ".") return &owner.GetGameObject();
  if (engine::Transform* t = owner.GetTransform().Find(path)) return &t->GetGameObject();
  engine::log::Error("{} on '{}': {} '{}' names no object below it", type, owner.Name(), field,
                     path);
  return nullptr;
}

}  // namespace battle::authored
