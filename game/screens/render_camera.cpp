/*
 * Converts between world space and screen pixels by perspective projection. WorldToScreenPoint
 * divides by depth, ScreenToWorldPoint multiplies by the given depth to reverse it, and
 * ScreenPointToRay aims through the unprojected point at depth 1.
 */
#include "game/screens/render_camera.h"

#include <cmath>

namespace game {

float RenderCamera::TanHalfFov() const {
  return std::tan(FieldOfView * 0.5f * engine::Quaternion::kDegToRad);
}

float RenderCamera::Aspect() const {
  // 1080 by 1920 gives 0.5625; the fallback avoids dividing by a zero height.
  return PixelHeight > 0.0f ? PixelWidth / PixelHeight : 1.0f;
}

engine::Vector3 RenderCamera::WorldToScreenPoint(engine::Vector3 world) const {
  const engine::Vector3 v = Rotation.Inverse() * (world - Position);
  const float t = TanHalfFov();
  // A point in the camera's own plane would divide by nearly zero, so it maps to the screen
  // centre. Points behind pass on with negative z and mirrored x and y.
  if (std::fabs(v.z) < 1e-6f || t <= 0.0f) return {PixelWidth * 0.5f, PixelHeight * 0.5f, v.z};
  const float nx = v.x / (v.z * t * Aspect());
  const float ny = v.y / (v.z * t);
  return {(nx + 1.0f) * 0.5f * PixelWidth, (ny + 1.0f) * 0.5f * PixelHeight, v.z};
}

engine::Vector3 RenderCamera::ScreenToWorldPoint(engine::Vector3 screen) const {
  const float t = TanHalfFov();
  const float nx = PixelWidth > 0.0f ? screen.x / PixelWidth * 2.0f - 1.0f : 0.0f;
  const float ny = PixelHeight > 0.0f ? screen.y / PixelHeight * 2.0f - 1.0f : 0.0f;
  const engine::Vector3 v{nx * t * Aspect() * screen.z, ny * t * screen.z, screen.z};
  return Position + Rotation * v;
}

Ray RenderCamera::ScreenPointToRay(engine::Vector3 screen) const {
  const engine::Vector3 far = ScreenToWorldPoint({screen.x, screen.y, 1.0f});
  return Ray{Position, (far - Position).Normalized()};
}

}  // namespace game
