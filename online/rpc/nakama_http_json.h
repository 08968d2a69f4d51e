#pragma once
// JSON rules of the game server's protocol records, shared by the client and the local server:
//   - an unset optional (text, number, flag, record) is left out; a set one is written;
//   - a list is always written, an empty one as "[]"; a map as an object ("{}" when empty);
//   - an enumeration is written as its name ("RETREATED") and read from its name or number;
//   - on reading, missing keys leave the field at its default and unknown keys are ignored;
//   - control characters are escaped as "\u" and four upper-case hexadecimal digits.
//
// A record opts in by declaring to_json/from_json with Put/Get for each field:
//   inline void to_json(nlohmann::json& j, const StorageObjectAck& r) {
//     j = nlohmann::json::object(); Put(j, "key", r.Key); ...
//   }

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace online::rpc {

// Names of an enumeration's values, indexed by value (0, 1, ...). Specialised per enumeration.
template <class E>
struct EnumNames;

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumNames<E>::kNames; };

template <NamedEnum E>
std::string_view EnumName(E value) {
  const auto index = static_cast<std::size_t>(value);
  const auto& names = EnumNames<E>::kNames;
  if (index >= names.size()) throw std::out_of_range("enumeration value out of range");
  return names[index];
}

// From its name or its number; nullopt for anything else.
template <NamedEnum E>
std::optional<E> EnumFromJson(const nlohmann::json& j) {
  const auto& names = EnumNames<E>::kNames;
  if (j.is_string()) {
    const std::string& text = j.get_ref<const std::string&>();
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i] == text) return static_cast<E>(i);
    }
    return std::nullopt;
  }
  if (j.is_number_integer()) {
    const auto n = j.get<std::int64_t>();
    if (n >= 0 && static_cast<std::size_t>(n) < names.size()) return static_cast<E>(n);
  }
  return std::nullopt;
}

namespace detail {

template <class T>
void PutValue(nlohmann::json& out, const T& value);

template <class T>
void PutValue(nlohmann::json& out, const std::vector<T>& list) {
  out = nlohmann::json::array();
  for (const T& item : list) {
    nlohmann::json element;
    PutValue(element, item);
    out.push_back(std::move(element));
  }
}

template <class T>
void PutValue(nlohmann::json& out, const std::map<std::string, T>& map) {
  out = nlohmann::json::object();
  for (const auto& [key, item] : map) PutValue(out[key], item);
}

template <class T>
void PutValue(nlohmann::json& out, const T& value) {
  if constexpr (NamedEnum<T>) {
    out = std::string(EnumName(value));
  } else {
    out = value;  // numbers, flags, text and records with their own to_json
  }
}

template <class T>
void GetValue(const nlohmann::json& in, T& value);

template <class T>
void GetValue(const nlohmann::json& in, std::vector<T>& list) {
  list.clear();
  if (!in.is_array()) return;
  for (const nlohmann::json& element : in) {
    T item{};
    GetValue(element, item);
    list.push_back(std::move(item));
  }
}

template <class T>
void GetValue(const nlohmann::json& in, std::map<std::string, T>& map) {
  map.clear();
  if (!in.is_object()) return;
  for (auto it = in.begin(); it != in.end(); ++it) {
    T item{};
    GetValue(it.value(), item);
    map.emplace(it.key(), std::move(item));
  }
}

template <class T>
void GetValue(const nlohmann::json& in, T& value) {
  if constexpr (NamedEnum<T>) {
    if (auto parsed = EnumFromJson<T>(in)) value = *parsed;
  } else if constexpr (std::is_same_v<T, bool>) {
    if (in.is_boolean()) value = in.get<bool>();
  } else if constexpr (std::is_arithmetic_v<T>) {
    // Numbers sometimes travel as text (64-bit values in gRPC gateways).
    if (in.is_number()) {
      value = in.get<T>();
    } else if (in.is_string()) {
      try {
        value = static_cast<T>(std::stoll(in.get<std::string>()));
      } catch (const std::exception&) {
      }
    }
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (in.is_string()) value = in.get<std::string>();
  } else {
    if (in.is_object()) from_json(in, value);
  }
}

}  // namespace detail

template <class T>
void Put(nlohmann::json& j, const char* key, const T& value) {
  detail::PutValue(j[key], value);
}

template <class T>
void Put(nlohmann::json& j, const char* key, const std::optional<T>& value) {
  if (value) detail::PutValue(j[key], *value);
}

template <class T>
void Get(const nlohmann::json& j, const char* key, T& value) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  detail::GetValue(*it, value);
}

template <class T>
void Get(const nlohmann::json& j, const char* key, std::optional<T>& value) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  T item{};
  detail::GetValue(*it, item);
  value = std::move(item);
}

// The text of a record as the wire carries it.
std::string ToWireText(const nlohmann::json& j);

template <class T>
std::string ToJson(const T& record) {
  nlohmann::json j;
  to_json(j, record);
  return ToWireText(j);
}

// Throws nlohmann::json::exception when the text is not JSON; a JSON value that is not an object
// yields the record's defaults.
template <class T>
T FromJson(std::string_view text) {
  const nlohmann::json j = nlohmann::json::parse(text);
  T record{};
  if (j.is_object()) from_json(j, record);
  return record;
}

inline std::string ToWireText(const nlohmann::json& j) {
  const std::string text = j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // nlohmann writes "\u001f" with lower-case digits; the protocol's writer uses upper case.
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    out.push_back(text[i]);
    if (text[i] != '\\' || i + 1 >= text.size()) continue;
    out.push_back(text[++i]);
    if (text[i] == 'u') {
      for (std::size_t k = 0; k < 4 && i + 1 < text.size(); ++k) {
        const char c = text[++i];
        out.push_back((c >= 'a' && c <= 'f') ? static_cast<char>(c - 'a' + 'A') : c);
      }
    }
  }
  return out;
}

}  // namespace online::rpc
