#pragma once
// The scene's rendering camera: a perspective pose with a vertical field of view over a
// screen of pixels (origin bottom left, y up). Virtual cameras hand it their pose.

#include "engine/math/vector.h"

namespace game {

struct Ray {
  engine::Vector3 origin;
  engine::Vector3 direction;  // unit length
};

class RenderCamera {
 public:
  engine::Vector3 Position;
  engine::Quaternion Rotation;
  float FieldOfView = 60.0f;  // vertical, degrees
  float PixelWidth = 1080.0f;
  float PixelHeight = 1920.0f;

  engine::Vector3 Forward() const { return Rotation * engine::Vector3::Forward(); }

  // Screen x and y in pixels; z the depth along the camera's forward in world units.
  engine::Vector3 WorldToScreenPoint(engine::Vector3 world) const;
  // The world point at the screen position and depth z (world units along the forward).
  engine::Vector3 ScreenToWorldPoint(engine::Vector3 screen) const;
  // The ray from the camera through the screen position.
  Ray ScreenPointToRay(engine::Vector3 screen) const;

 private:
  float TanHalfFov() const;
  float Aspect() const;
};

}  // namespace game
