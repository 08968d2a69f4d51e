#pragma once
// The camera the world drawing tests look through: above the lane's start, looking down the
// lane at 45 degrees, on a 540 x 960 screen.

#include "engine/math/vector.h"
#include "game/screens/render_camera.h"

namespace test_support {

inline game::RenderCamera LaneCamera() {
  game::RenderCamera camera;
  camera.Position = {0.0f, 20.0f, -20.0f};
  camera.Rotation = engine::Quaternion::Euler(45.0f, 0.0f, 0.0f);
  camera.FieldOfView = 40.0f;
  camera.PixelWidth = 540.0f;
  camera.PixelHeight = 960.0f;
  return camera;
}

}  // namespace test_support
