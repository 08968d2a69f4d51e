#pragma once
// Reading the configuration lists of designer assets (cannons, mobs, champions) and the fields
// of their entries. A missing or null field keeps the default already in place; a field of the
// wrong type, out of the 32-bit range or not finite is logged with the asset's name and also
// keeps it, so one typo never drops a whole asset.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/unique_configs_container.h"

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

// The usable entries of an asset's "Configs" list, in their order. `read(entry, index, out)`
// reads one entry's fields into `out` and answers whether it can be used (logging why not). An
// entry that is not an object, or whose id is below 0 or taken by an earlier entry, is logged
// and left out. nullopt (logged) when the asset is not an object, has no such list, or no entry
// can be used.
template <class T, class Read>
std::optional<std::vector<T>> ReadConfigList(const nlohmann::json& data, std::string_view asset,
                                             Read read) {
  if (!data.is_object()) {
    engine::log::Error("{}: the asset is not a JSON object", asset);
    return std::nullopt;
  }
  auto list = data.find("Configs");
  if (list == data.end() || !list->is_array()) {
    engine::log::Error("{}: the asset has no \"Configs\" list", asset);
    return std::nullopt;
  }
  std::vector<T> configs;
  std::set<int> ids;
  for (std::size_t i = 0; i < list->size(); ++i) {
    const nlohmann::json& entry = (*list)[i];
    if (!entry.is_object()) {
      engine::log::Error("{}: entry {} is not an object; left out", asset, i);
      continue;
    }
    T config;
    if (!read(entry, i, config)) continue;
    const int id = UniqueConfigId(config);
    if (id < 0 || !ids.insert(id).second) {
      engine::log::Error("{}: entry {} has a missing or repeated id {}; left out", asset, i, id);
      continue;
    }
    configs.push_back(std::move(config));
  }
  if (configs.empty()) {
    engine::log::Error("{}: no usable configuration", asset);
    return std::nullopt;
  }
  return configs;
}

}  // namespace foundation
