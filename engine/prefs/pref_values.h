#pragma once
// The in-memory form of preference values, shared by the stores: one typed value per key.

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <variant>

namespace engine::prefs {

using PrefValue = std::variant<int, float, std::string>;
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

// The value under key when it holds a T; otherwise (missing, or another type) the default.
template <class T, class Default>
T ReadPref(const PrefValues& values, std::string_view key, Default&& defaultValue) {
  auto it = values.find(key);
  if (it != values.end()) {
    if (const T* v = std::get_if<T>(&it->second)) return *v;
  }
  return T(std::forward<Default>(defaultValue));
}

}  // namespace engine::prefs
