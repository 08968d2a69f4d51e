#pragma once
// A virtual camera: a pose and lens that the rendering camera takes while the virtual camera
// is the enabled one. Exactly one of the scene's virtual cameras is enabled at a time.

#include <string>
#include <utility>

#include "engine/math/vector.h"

namespace level {

class VirtualCamera {
 public:
  explicit VirtualCamera(std::string name = {}) : m_Name(std::move(name)) {}

  const std::string& Name() const { return m_Name; }
  bool IsEnabled() const { return m_Enabled; }
  void SetEnabled(bool enabled) { m_Enabled = enabled; }

  engine::Vector3 Position;
  engine::Quaternion Rotation;
  float LensFieldOfView = 60.0f;

 private:
  std::string m_Name;
  bool m_Enabled = false;
};

}  // namespace level
