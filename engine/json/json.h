#pragma once
// Helpers on nlohmann-json.
//
// Populating an existing object: a type gives `void from_json(const engine::json::Json&, T&)`
// written with ReadField for each member. Applied to an existing object (Populate), fields that
// the text lacks keep their values and collections in the text replace the held ones (never
// appended). Writing: `void to_json(Json&, const T&)` with WriteOptional for fields that are left
// out when unset.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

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

// If `j` is an object holding `key`, assigns it to `field` (replacing what it held) and returns
// true. A missing key (or a null value) leaves `field` as it was and returns false. A value of the
// wrong type throws nlohmann's type_error, which Populate turns into an error result.
template <class J, class T>
bool ReadField(const J& j, std::string_view key, T& field) {
  if (!j.is_object()) return false;
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return false;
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
