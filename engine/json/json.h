#pragma once
// Helpers on nlohmann-json.
//
// Populating an existing object: a type gives `void from_json(const engine::json::Json&, T&)`
// written with ReadField for each member. Applied to an existing object (Populate), fields that
// the text lacks keep their values and collections in the text replace the held ones (never
// appended). Writing: `void to_json(Json&, const T&)` with WriteOptional for fields that are left
// out when unset.
//
// Integers are checked on the way in: nlohmann converts a number into an int with a plain cast,
// which is undefined for a floating-point value out of range and wraps an integer silently.
// ReadField, ReadInt and GetChecked take only whole numbers that fit the target type; anything
// else gives the default (or throws std::out_of_range from GetChecked), with a logged warning.

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace engine::json {

using Json = nlohmann::json;
using OrderedJson = nlohmann::ordered_json;

// Parses without throwing. On failure returns nullopt and, when given, sets *error to the
// parser's message.
std::optional<Json> TryParse(std::string_view text, std::string* error = nullptr);
std::optional<OrderedJson> TryParseOrdered(std::string_view text, std::string* error = nullptr);

// Compact text (no spaces). Invalid UTF-8 in strings is replaced, never thrown.
std::string Dump(const Json& value);
std::string Dump(const OrderedJson& value);

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class U>
struct IsOptional<std::optional<U>> : std::true_type {};
template <class T>
struct IsList : std::false_type {};
template <class U, class A>
struct IsList<std::vector<U, A>> : std::true_type {};
template <class T>
struct IsMap : std::false_type {};
template <class K, class V, class C, class A>
struct IsMap<std::map<K, V, C, A>> : std::true_type {};
template <class K, class V, class H, class E, class A>
struct IsMap<std::unordered_map<K, V, H, E, A>> : std::true_type {};

template <class J>
std::string DumpForLog(const J& value) {
  return value.dump(-1, ' ', false, J::error_handler_t::replace);
}

}  // namespace detail

// The number as a T when it is a whole number within T's range (written as an integer or as a
// floating-point value such as 3.0); none for anything else, fractions and non-numbers included.
template <class T, class J>
std::optional<T> FitInteger(const J& value) {
  static_assert(std::is_integral_v<T> && !std::is_same_v<T, bool>);
  if (value.is_number_unsigned()) {
    const auto u = value.template get<std::uint64_t>();
    if (std::in_range<T>(u)) return static_cast<T>(u);
  } else if (value.is_number_integer()) {
    const auto i = value.template get<std::int64_t>();
    if (std::in_range<T>(i)) return static_cast<T>(i);
  } else if (value.is_number_float()) {
    const double d = value.template get<double>();
    // T's range as doubles: both ends are powers of two (or 0), so exact.
    const double end = std::ldexp(1.0, std::numeric_limits<T>::digits);
    const double begin = std::is_signed_v<T> ? -end : 0.0;
    if (std::isfinite(d) && d == std::trunc(d) && d >= begin && d < end) return static_cast<T>(d);
  }
  return std::nullopt;
}

// The text of the first number that converting `value` into a T would have to squeeze into an
// integer it does not fit (T an integer or an enum, or optionals, lists and maps of them); none when every
// such number fits. Values of other types are left to nlohmann, which throws on a wrong type.
template <class T, class J>
std::optional<std::string> FindUnfitInteger(const J& value) {
  if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
    if (value.is_number() && !FitInteger<T>(value)) return detail::DumpForLog(value);
  } else if constexpr (std::is_enum_v<T>) {
    return FindUnfitInteger<std::underlying_type_t<T>>(value);
  } else if constexpr (detail::IsOptional<T>::value) {
    if (!value.is_null()) return FindUnfitInteger<typename T::value_type>(value);
  } else if constexpr (detail::IsList<T>::value) {
    if (value.is_array()) {
      for (const auto& element : value) {
        if (auto bad = FindUnfitInteger<typename T::value_type>(element)) return bad;
      }
    }
  } else if constexpr (detail::IsMap<T>::value) {
    if (value.is_object()) {
      for (const auto& element : value) {
        if (auto bad = FindUnfitInteger<typename T::mapped_type>(element)) return bad;
      }
    }
  }
  return std::nullopt;
}

// value.get<T>(), except that an integer that does not fit T throws std::out_of_range.
template <class T, class J>
T GetChecked(const J& value) {
  if (auto bad = FindUnfitInteger<T>(value)) {
    throw std::out_of_range("the number " + *bad + " does not fit the integer it is read into");
  }
  return value.template get<T>();
}

// The member `key` of `object` as a 32-bit integer. A missing key (or null) gives the default
// quietly; a value that is not a whole number in range gives it with a warning naming `context`.
template <class J>
int ReadInt(const J& object, std::string_view key, int defaultValue, std::string_view context) {
  if (!object.is_object()) return defaultValue;
  auto it = object.find(key);
  if (it == object.end() || it->is_null()) return defaultValue;
  if (std::optional<int> v = FitInteger<int>(*it)) return *v;
  engine::log::Warning("{}: \"{}\" is {}, not a 32-bit integer; {} is used instead", context, key,
                       detail::DumpForLog(*it), defaultValue);
  return defaultValue;
}

namespace detail {
template <class T, class J>
bool RefuseUnfit(const J& value, std::string_view key) {
  std::optional<std::string> bad = FindUnfitInteger<T>(value);
  if (!bad) return false;
  engine::log::Warning("JSON member \"{}\": {} does not fit its integer; the value is kept", key,
                       *bad);
  return true;
}
}  // namespace detail

// If `j` is an object holding `key`, assigns it to `field` (replacing what it held) and returns
// true. A missing key (or a null value) leaves `field` as it was and returns false, and so does
// a number that does not fit an integer of the field (logged). A value of the wrong type throws
// nlohmann's type_error, which Populate turns into an error result.
template <class J, class T>
bool ReadField(const J& j, std::string_view key, T& field) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return false;
  if (detail::RefuseUnfit<T>(*it, key)) return false;
  field = it->template get<T>();
  return true;
}

// For an optional member: a missing key keeps it, null unsets it, a value sets it.
template <class J, class T>
bool ReadField(const J& j, std::string_view key, std::optional<T>& field) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end()) return false;
  if (it->is_null()) {
    field.reset();
  } else {
    if (detail::RefuseUnfit<T>(*it, key)) return false;
    field = it->template get<T>();
  }
  return true;
}

// As ReadField, but hands the value to a setter (for records whose setters do work).
template <class T, class J, class Setter>
bool ReadFieldWith(const J& j, std::string_view key, Setter&& setter) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return false;
  if (detail::RefuseUnfit<T>(*it, key)) return false;
  std::forward<Setter>(setter)(it->template get<T>());
  return true;
}

// Writes the key only when the value is set.
template <class J, class T>
void WriteOptional(J& j, std::string_view key, const std::optional<T>& value) {
  if (value.has_value()) j[std::string(key)] = *value;
}

// A float as a JSON number that prints in its shortest form ("0.1", not the double expansion
// "0.10000000149011612") and reads back to the same float.
Json FloatNumber(float value);
template <class J>
void WriteFloat(J& j, std::string_view key, float value) {
  j[std::string(key)] = FloatNumber(value);
}

// Populates an existing object from JSON through its from_json. Returns nullopt on success, the
// error message otherwise; members read before the error keep what was read.
template <class T, class J>
std::optional<std::string> Populate(const J& j, T& object) {
  try {
    from_json(j, object);
    return std::nullopt;
  } catch (const std::exception& e) {
    return std::string(e.what());
  }
}

// Parses the text and populates the object. On a parse error the object is untouched.
template <class T>
std::optional<std::string> PopulateFromText(std::string_view text, T& object) {
  std::string error;
  std::optional<Json> j = TryParse(text, &error);
  if (!j) return error;
  return Populate(*j, object);
}

// A new T from the text (T default-constructed, then populated); nullopt with *error on failure.
template <class T>
std::optional<T> TryDeserialize(std::string_view text, std::string* error = nullptr) {
  T object{};
  std::optional<std::string> e = PopulateFromText(text, object);
  if (e) {
    if (error) *error = *e;
    return std::nullopt;
  }
  return object;
}

}  // namespace engine::json
