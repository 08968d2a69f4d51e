/*
 * Reads the gameplay camera settings from JSON and repairs them. Fields are read one by one, so a
 * bad field does not cost the others, and Sanitize then checks the result whatever the JSON looked
 * like.
 */
#include "level/cameras/gameplay_camera_settings.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace level {

namespace {

int Check(float& value, float fallback, float lo, float hi, const char* name) {
  // Both bounds are excluded: a field of view of exactly 180 is replaced by the default 30. NaN
  // and infinity fail the first test.
  if (std::isfinite(value) && value > lo && value < hi) return 0;
  engine::log::Error("GameplayCameraSettings: {} {} is out of range, using {}", name, value,
                     fallback);
  value = fallback;
  return 1;
}

}  // namespace

int GameplayCameraSettings::Sanitize() {
  // A freshly built object supplies the fallbacks, so the defaults are written down once, in the
  // struct.
  const GameplayCameraSettings d;
  int replaced = 0;
  replaced += Check(m_ZOffset, d.m_ZOffset, -10000.0f, 10000.0f, "m_ZOffset");
  replaced += Check(m_YOffset, d.m_YOffset, -10000.0f, 10000.0f, "m_YOffset");
  replaced += Check(m_XRotation, d.m_XRotation, -360.0f, 360.0f, "m_XRotation");
  replaced += Check(m_FOV, d.m_FOV, 0.0f, 180.0f, "m_FOV");
  return replaced;
}

void from_json(const nlohmann::json& j, GameplayCameraSettings& s) {
  auto read = [&j](const char* key, float& field) {
    auto it = j.find(key);
    if (it == j.end()) return;
    if (it->is_number()) {
      field = it->get<float>();
    } else {
      engine::log::Error("GameplayCameraSettings: {} is not a number, default kept", key);
    }
  };
  if (j.is_object()) {
    read("m_ZOffset", s.m_ZOffset);
    read("m_YOffset", s.m_YOffset);
    read("m_XRotation", s.m_XRotation);
    read("m_FOV", s.m_FOV);
  } else {
    engine::log::Error("GameplayCameraSettings: item is not an object, defaults kept");
  }
  s.Sanitize();
}

}  // namespace level
