/*
 * Moves two transforms separately: the holder slides between bases in world space, while the
 * camera slides between viewpoints in the holder's local space. Each move first kills the running
 * tween of the same transform, so the newest request wins and a zoom can run during a travel.
 * Without a tween manager both jump straight to their goal.
 */
#include "home/diorama_camera_controller.h"

#include "engine/anim/transform_tweens.h"
#include "engine/anim/tween_manager.h"
#include "engine/di/container.h"
#include "engine/scene/transform.h"

namespace home {

using engine::Vector3;
namespace anim = engine::anim;

void DioramaCameraController::Inject(engine::di::Container& c) {
  if (!m_PiggyRaceManager) m_PiggyRaceManager = c.TryResolve<IPiggyRaceParticipation>();
  if (!m_Tweens) m_Tweens = c.TryResolve<anim::TweenManager>();
}

void DioramaCameraController::OnEnable() {
  if (engine::Transform* cam = m_camTransform.Get()) {
    // A zoom still running would overwrite the snapped position on its next step.
    if (m_Tweens) m_Tweens->Kill(cam);
    cam->SetLocalPosition(m_zoomedOutCamPosition);
  }
}

Vector3 DioramaCameraController::NormalCamPosition() const {
  return m_PiggyRaceManager && m_PiggyRaceManager->IsPlayerOnEvent() ? m_PiggyRaceWidgetNormalCamera
                                                                      : m_normalCamPosition;
}

void DioramaCameraController::SetCameraPosition(Vector3 dioramaPosition) {
  m_HolderTarget = dioramaPosition;
  if (engine::Transform* holder = m_CameraHolderTransform.Get()) {
    if (m_Tweens) m_Tweens->Kill(holder);
    holder->SetPosition(dioramaPosition);
  }
}

void DioramaCameraController::TransitionToPosition(Vector3 targetPosition) {
  // Recorded before the holder is looked up, so HolderTarget and the fallback in
  // CameraWorldPosition stay right without a holder.
  m_HolderTarget = targetPosition;
  engine::Transform* holder = m_CameraHolderTransform.Get();
  if (!holder) return;
  if (!m_Tweens) {
    holder->SetPosition(targetPosition);
    return;
  }
  m_Tweens->Kill(holder);
  auto& move = anim::DOMove(*m_Tweens, *holder, targetPosition, m_TransitionDuration);
  if (useCurve && m_TransitionCurve) {
    move.SetEase(m_TransitionCurve);
  } else {
    move.SetEase(m_TransitionEase);
  }
}

engine::Routine DioramaCameraController::TransitionToPositionSequence(Vector3 targetPosition) {
  TransitionToPosition(targetPosition);
  // Waits out the duration rather than the tween, so it takes the same time when the holder jumped
  // or a later move replaced this one.
  co_await engine::WaitForSeconds{m_TransitionDuration};
}

void DioramaCameraController::MoveCamera(Vector3 local) {
  engine::Transform* cam = m_camTransform.Get();
  if (!cam) return;
  if (!m_Tweens) {
    cam->SetLocalPosition(local);
    return;
  }
  m_Tweens->Kill(cam);
  anim::DOLocalMove(*m_Tweens, *cam, local, kZoomDuration).SetEase(anim::Ease::OutSine);
}

Vector3 DioramaCameraController::CameraWorldPosition() const {
  if (engine::Transform* cam = m_camTransform.Get()) return cam->Position();
  return m_HolderTarget + m_zoomedOutCamPosition;
}

}  // namespace home
