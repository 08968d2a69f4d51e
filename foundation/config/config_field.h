#pragma once
// Reads one field of an entry of a designer asset. A missing or null field keeps the default
// already in `out`; a field of the wrong type, out of the 32-bit range or not finite is logged
// with the asset's name and also keeps it, so one typo never drops a whole asset.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string_view>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace foundation {

template <class T>
void ReadConfigField(const nlohmann::json& entry, const char* key, T& out, std::string_view asset,
                     std::size_t index) {
  auto it = entry.find(key);
  if (it == entry.end() || it->is_null()) return;
  bool ok = false;
  if constexpr (std::is_same_v<T, bool>) {
    ok = it->is_boolean();
  } else if constexpr (std::is_integral_v<T> || std::is_enum_v<T>) {
    ok = it->is_number_integer() && it->template get<std::int64_t>() >= INT32_MIN &&
         it->template get<std::int64_t>() <= INT32_MAX;
  } else if constexpr (std::is_floating_point_v<T>) {
    ok = it->is_number() && std::isfinite(it->template get<double>());
  } else {
    ok = it->is_string();
  }
  if (!ok) {
    engine::log::Error("{}: entry {} has an unusable '{}' ({}); its default is kept", asset, index,
                       key, it->dump());
    return;
  }
  if constexpr (std::is_enum_v<T>) {
    out = static_cast<T>(it->template get<std::int32_t>());
  } else {
    out = it->template get<T>();
  }
}

}  // namespace foundation
