#pragma once
// Remote-configuration item "GameplayCameraSettings": where the gameplay camera sits and how
// it looks at the lane.

#include <nlohmann/json_fwd.hpp>

namespace level {

struct GameplayCameraSettings {
  static constexpr const char* kItemName = "GameplayCameraSettings";
  float m_ZOffset = -28.34f;
  float m_YOffset = 37.44f;
  float m_XRotation = 44.0f;  // degrees
  float m_FOV = 30.0f;        // degrees

  // Replaces values that cannot be meant (not finite, a field of view outside (0, 180),
  // offsets or angles far out of range) by the coded defaults, logging each.
  // Returns the number of values replaced.
  int Sanitize();
};

// Fields missing from the JSON keep their defaults; the result is sanitised.
void from_json(const nlohmann::json& j, GameplayCameraSettings& s);

}  // namespace level
