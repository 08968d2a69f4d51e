/*
 * Places the gameplay virtual camera and moves it after its target. Start applies the settings and
 * measures the offset from the target; Goal turns that offset with the target's rotation, and
 * Follow eases the position towards the goal. LateUpdate then copies the result to the rendering
 * camera. Following changes position and lens but not rotation, which is set by Start and
 * SetPosition.
 */
#include "level/cameras/gameplay_camera.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/time/time.h"

namespace level {

engine::Vector3 SmoothDamp(engine::Vector3 current, engine::Vector3 target,
                           engine::Vector3& velocity, float smoothTime, float deltaTime) {
  // Written as a negation so that NaN is caught as well as zero; a zero step would divide by zero
  // below.
  if (!(deltaTime > 0.0f)) return current;
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * deltaTime;
  const float decay = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const engine::Vector3 change = current - target;
  const engine::Vector3 originalTo = target;
  target = current - change;
  const engine::Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  engine::Vector3 output = target + (change + temp) * decay;
  // Do not overshoot.
  if (engine::Vector3::Dot(originalTo - current, output - originalTo) > 0.0f) {
    output = originalTo;
    // output already equals the goal here, so this brings the velocity to zero.
    velocity = (output - originalTo) / deltaTime;
  }
  return output;
}

GameplayCamera::GameplayCamera(VirtualCamera& virtualCamera, TargetSource target,
                               GameplayCameraSettings settings)
    : Fov(virtualCamera.LensFieldOfView),
      m_VirtualCamera(&virtualCamera),
      m_CameraTarget(std::move(target)),
      m_Settings(settings) {
  m_Settings.Sanitize();
}

void GameplayCamera::Start() {
  const GameplayCameraSettings& settings = m_Settings;
  VirtualCamera& cam = *m_VirtualCamera;
  cam.Position = {cam.Position.x, settings.m_YOffset, settings.m_ZOffset};
  const engine::Vector3 euler = cam.Rotation.EulerAngles();
  cam.Rotation = engine::Quaternion::Euler(settings.m_XRotation, euler.y, euler.z);
  Fov = settings.m_FOV;
  // Measured after the camera has been placed above, since the offset must include the configured
  // height and depth.
  InitialOffset = cam.Position - (m_CameraTarget ? m_CameraTarget().position : engine::Vector3());
  if (m_ResetOnStart) ResetCameraPosition();
}

engine::Vector3 GameplayCamera::Goal() const {
  // Without a target the goal is the camera's own position, so a camera at rest stays where it is.
  if (!m_CameraTarget) return m_VirtualCamera->Position;
  const CameraTargetPose pose = m_CameraTarget();
  return pose.position + pose.rotation * InitialOffset;
}

void GameplayCamera::ResetCameraPosition() {
  SetPosition(Goal());
}

void GameplayCamera::SetPosition(engine::Vector3 point) {
  VirtualCamera& cam = *m_VirtualCamera;
  cam.Position = point;
  const engine::Vector3 target =
      m_CameraTarget ? m_CameraTarget().position : point + engine::Vector3::Forward();
  // Turns the camera towards the target around the vertical axis, keeping pitch and roll. A target
  // 10 to the side in x and 10 ahead in z gives a yaw of 45 degrees.
  const float yaw =
      std::atan2(target.x - point.x, target.z - point.z) / engine::Quaternion::kDegToRad;
  const engine::Vector3 euler = cam.Rotation.EulerAngles();
  cam.Rotation = engine::Quaternion::Euler(euler.x, yaw, euler.z);
}

void GameplayCamera::Follow(float deltaTime) {
  m_VirtualCamera->Position =
      SmoothDamp(m_VirtualCamera->Position, Goal(), m_Velocity, m_SmoothTime, deltaTime);
  m_VirtualCamera->LensFieldOfView = Fov;
}

void GameplayCamera::Update() {
  // m_FixedUpdate lets one of the two update methods follow; if both did, the smoothing would
  // advance twice.
  if (!m_FixedUpdate) Follow(GetTime().DeltaTime());
}

void GameplayCamera::FixedUpdate() {
  if (m_FixedUpdate) Follow(GetTime().FixedDeltaTime());
}

void GameplayCamera::LateUpdate() {
  if (!m_RenderCamera || !m_VirtualCamera->IsEnabled()) return;
  m_RenderCamera->Position = m_VirtualCamera->Position;
  m_RenderCamera->Rotation = m_VirtualCamera->Rotation;
  m_RenderCamera->FieldOfView = m_VirtualCamera->LensFieldOfView;
}

}  // namespace level
