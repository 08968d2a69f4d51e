#pragma once
// Places and steers the gameplay virtual camera: remote settings applied once at start, then a
// critically damped follow of the target (every frame, or after each physics step).

#include <functional>

#include "engine/math/vector.h"
#include "engine/scene/component.h"
#include "game/screens/render_camera.h"
#include "level/cameras/gameplay_camera_settings.h"
#include "level/cameras/virtual_camera.h"

namespace level {

// Where the followed point is: world position and rotation (unit scale).
struct CameraTargetPose {
  engine::Vector3 position;
  engine::Quaternion rotation;
};

// The usual critically damped smoothing; `velocity` is the carried state.
engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                           engine::Vector3& velocity, float smoothTime, float deltaTime);

// A scene component: the frame loop drives its Start, Update and FixedUpdate.
class GameplayCamera : public engine::Component {
 public:
  using TargetSource = std::function<CameraTargetPose()>;

  // Takes the virtual camera's lens field of view as Fov. `settings` is the remote item
  // (GameplayCameraSettings), applied once at Start.
  GameplayCamera(VirtualCamera& virtualCamera, TargetSource target,
                 GameplayCameraSettings settings = {});

  float m_SmoothTime = 0.3f;
  bool m_ResetOnStart = true;
  bool m_FixedUpdate = false;
  engine::Vector3 InitialOffset;
  float Fov = 60.0f;

  // Once at start: the remote settings, then the follow offset, then the optional snap.
  void Start() override;
  // The follow, every frame or (m_FixedUpdate) after each physics step.
  void Update() override;
  void FixedUpdate() override;
  // While the gameplay camera is the enabled one, the rendering camera takes its pose.
  void LateUpdate() override;
  void SetRenderCamera(game::RenderCamera* camera) { m_RenderCamera = camera; }
  void Follow(float deltaTime);

  void ResetCameraPosition();
  void SetPosition(engine::Vector3 point);

  const VirtualCamera& Camera() const { return *m_VirtualCamera; }

 private:
  engine::Vector3 Goal() const;

  VirtualCamera* m_VirtualCamera;
  TargetSource m_CameraTarget;
  GameplayCameraSettings m_Settings;
  engine::Vector3 m_Velocity;
  game::RenderCamera* m_RenderCamera = nullptr;
};

}  // namespace level
