#pragma once
// Reading the authored fields of level components (the level's and the battle's) from their
// template entries: a field of the wrong kind is a logged error and the default stays;
// references to other objects of the template are child paths ("" none, "." the component's
// own object, each leading "../" one level higher).

#include <cmath>
#include <string>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/component.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"

namespace foundation::authored {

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

// The object a path names below the component's object; each leading "../" starts one level
// higher (a block names the ends of its track beside it). A path that names nothing is logged.
inline engine::GameObject* Find(const engine::Component& owner, const std::string& path,
                                const char* type, const char* field) {
  if (path.empty()) return nullptr;
  if (path == ".") return &owner.GetGameObject();
  const engine::Transform* from = &owner.GetTransform();
  std::string_view rest = path;
  while (from && rest.starts_with("../")) {
    from = from->Parent();
    rest.remove_prefix(3);
  }
  if (engine::Transform* t = from && !rest.empty() ? from->Find(rest) : nullptr) {
    return &t->GetGameObject();
  }
  engine::log::Error("{} on '{}': {} '{}' names no object below it", type, owner.Name(), field,
                     path);
  return nullptr;
}

}  // namespace foundation::authored
