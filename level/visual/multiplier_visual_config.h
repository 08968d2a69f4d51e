#pragma once
// The look of a multiplier: x1 the first entry, x2 the second, and every multiplier beyond the
// list the last one.

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/ui/color.h"

namespace level {

struct MultiplierVisualData {
  engine::Color Color;
};

class MultiplierVisualConfig {
 public:
  // "m_MultiplierVisualDatas": [{"Color": [r, g, b, a]}, ...]; an entry that is not a colour is
  // logged and skipped.
  static MultiplierVisualConfig FromJson(const nlohmann::json& json, const std::string& assetName);
  // None only for an empty list.
  const MultiplierVisualData* GetVisualData(float multiplier) const;
  std::vector<MultiplierVisualData> m_MultiplierVisualDatas;
};

}  // namespace level
