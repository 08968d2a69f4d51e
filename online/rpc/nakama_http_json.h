#pragma once
// JSON rules of the game server's protocol records, shared by the client and the local server:
//   - an unset optional (text, number, flag, record) is left out; a set one is written;
//   - a list is always written, an empty one as "[]"; a map as an object ("{}" when empty);
//   - an enumeration is written as its name ("RETREATED") and read from its name or number; one
//     without names (no EnumNames) travels as its number;
//   - on reading, missing keys (and null) leave the field at its default and unknown keys are
//     ignored; a key whose value has the wrong JSON type (a number for text, text for a list, a
//     number out of the field's range) throws WrongFieldType, so that a request is refused as
//     invalid (code 3) and an answer as unreadable instead of being half read;
//   - control characters are escaped as "\u" and four upper-case hexadecimal digits.
//
// A record opts in with one table of its members, each its wire key and the member; a member
// whose type is std::optional is the optional kind (left out while unset). Both directions read
// the same table:
//   struct StorageObjectAck {
//     std::string Key;
//     std::string Version;
//     static constexpr auto kMembers = Members(
//         Member{"key", &StorageObjectAck::Key},
//         Member{"version", &StorageObjectAck::Version});
//   };

#include <array>
#include <charconv>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <vector>

#include <nlohmann/json.hpp>

namespace online::rpc {

// A field whose JSON value has the wrong type; what() names the key.
class WrongFieldType : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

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
  } else if constexpr (std::is_enum_v<T>) {
    out = static_cast<std::underlying_type_t<T>>(value);
  } else {
    out = value;  // numbers, flags, text and records with their own to_json
  }
}

// Throws a WrongFieldType that Get turns into one naming the key.
[[noreturn]] inline void WrongType(const nlohmann::json& in, const char* expected) {
  throw WrongFieldType(std::string(in.type_name()) + " where " + expected + " is expected");
}

template <class T>
void GetValue(const nlohmann::json& in, T& value);

template <class T>
void GetValue(const nlohmann::json& in, std::vector<T>& list) {
  if (!in.is_array()) WrongType(in, "a list");
  list.clear();
  for (const nlohmann::json& element : in) {
    T item{};
    GetValue(element, item);
    list.push_back(std::move(item));
  }
}

template <class T>
void GetValue(const nlohmann::json& in, std::map<std::string, T>& map) {
  if (!in.is_object()) WrongType(in, "an object");
  map.clear();
  for (auto it = in.begin(); it != in.end(); ++it) {
    T item{};
    GetValue(it.value(), item);
    map.emplace(it.key(), std::move(item));
  }
}

// An integer in the range of T, from a JSON integer or from text holding one.
template <class T>
T IntegerOf(const nlohmann::json& in) {
  std::int64_t n = 0;
  if (in.is_number_unsigned()) {
    const auto u = in.get<std::uint64_t>();
    if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) WrongType(in, "a number in range");
    n = static_cast<std::int64_t>(u);
  } else if (in.is_number_integer()) {
    n = in.get<std::int64_t>();
  } else if (in.is_string()) {
    // Numbers sometimes travel as text (64-bit values in gRPC gateways).
    const std::string& text = in.get_ref<const std::string&>();
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (text.empty() || error != std::errc() || end != text.data() + text.size()) WrongType(in, "an integer");
  } else {
    WrongType(in, "an integer");
  }
  if (n < static_cast<std::int64_t>(std::numeric_limits<T>::min()) ||
      n > static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
    throw WrongFieldType(std::to_string(n) + " is out of range");
  }
  return static_cast<T>(n);
}

template <class T>
void GetValue(const nlohmann::json& in, T& value) {
  if constexpr (NamedEnum<T>) {
    // An unknown name or number of the right kind leaves the default (a newer peer's value).
    if (!in.is_string() && !in.is_number_integer()) WrongType(in, "a name or a number");
    if (auto parsed = EnumFromJson<T>(in)) value = *parsed;
  } else if constexpr (std::is_enum_v<T>) {
    // Any number of its range: whether it is one of the values is the record's to check.
    value = static_cast<T>(IntegerOf<std::underlying_type_t<T>>(in));
  } else if constexpr (std::is_same_v<T, bool>) {
    if (!in.is_boolean()) WrongType(in, "a flag");
    value = in.get<bool>();
  } else if constexpr (std::is_integral_v<T>) {
    value = IntegerOf<T>(in);
  } else if constexpr (std::is_floating_point_v<T>) {
    if (!in.is_number()) WrongType(in, "a number");
    value = in.get<T>();
  } else if constexpr (std::is_same_v<T, std::string>) {
    if (!in.is_string()) WrongType(in, "text");
    value = in.get<std::string>();
  } else {
    if (!in.is_object()) WrongType(in, "an object");
    from_json(in, value);
  }
}

// Get's read of one key: a wrong type is reported with the key's name (the innermost key of a
// nested record).
template <class T>
void GetKey(const char* key, const nlohmann::json& in, T& value) {
  try {
    GetValue(in, value);
  } catch (const WrongFieldType& e) {
    const std::string what = e.what();
    if (what.rfind("field \"", 0) == 0) throw;
    throw WrongFieldType("field \"" + std::string(key) + "\": " + what);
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
  detail::GetKey(key, *it, value);
}

template <class T>
void Get(const nlohmann::json& j, const char* key, std::optional<T>& value) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return;
  T item{};
  detail::GetKey(key, *it, item);
  value = std::move(item);
}

// One entry of a record's member table: the wire key and the member it carries.
template <class Record, class T>
struct Member {
  const char* key;
  T Record::*field;
};

template <class... M>
constexpr std::tuple<M...> Members(M... members) {
  return {members...};
}

// A record with a member table (a static constexpr kMembers made by Members).
template <class R>
concept TableRecord = requires { std::tuple_size<std::remove_cv_t<decltype(R::kMembers)>>::value; };

// Every member of the table is written; an unset optional is left out.
template <TableRecord R>
void to_json(nlohmann::json& j, const R& r) {
  j = nlohmann::json::object();
  std::apply([&](const auto&... m) { (Put(j, m.key, r.*m.field), ...); }, R::kMembers);
}

template <TableRecord R>
void from_json(const nlohmann::json& j, R& r) {
  std::apply([&](const auto&... m) { (Get(j, m.key, r.*m.field), ...); }, R::kMembers);
}

// The text of a record as the wire carries it.
std::string ToWireText(const nlohmann::json& j);

template <class T>
std::string ToJson(const T& record) {
  nlohmann::json j;
  to_json(j, record);
  return ToWireText(j);
}

// Throws nlohmann::json::exception when the text is not JSON and WrongFieldType when a field has
// the wrong type; a JSON value that is not an object yields the record's defaults.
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
