#include "engine/json/json.h"

#include "engine/json/number_text.h"

namespace engine::json {

std::optional<Json> TryParse(std::string_view text, std::string* error) {
  try {
    return Json::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

std::optional<OrderedJson> TryParseOrdered(std::string_view text, std::string* error) {
  try {
    return OrderedJson::parse(text.begin(), text.end());
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
}

Json FloatNumber(float value) {
  // The shortest text of the float, read as a double, prints the same way and narrows back to
  // the same float.
  if (auto d = ParseDouble(FormatFloat(value))) return Json(*d);
  return Json(static_cast<double>(value));
}

std::string Dump(const Json& value) {
  return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::string Dump(const OrderedJson& value) {
  return value.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

}  // namespace engine::json
