/*
 * Runs camera switches behind the loading screen. A Transition call goes through QueueTransition,
 * which either shows the screen or, during a switch, queues the request. Perform then runs the
 * caller's callback and either starts the next queued request or enables the camera, hides the
 * screen and ends the switch. ToggleTo also copies the new pose to the rendering camera, so the
 * picture is in place before the screen is hidden.
 */
#include "level/cameras/camera_manager.h"

#include <exception>
#include <stdexcept>
#include <utility>

#include "engine/log/log.h"

namespace level {

CameraManager::CameraManager(foundation::ILoadingScreen& loadingScreen, SceneCameras cameras)
    : m_UiSystem(&loadingScreen),
      m_MainCamera(cameras.main),
      m_GameplayCamera(cameras.gameplay),
      m_DioramaCamera(cameras.diorama),
      m_CannonSelectorCamera(cameras.cannonSelector),
      m_CannonSpecialOfferCamera(cameras.cannonSpecialOffer) {
  if (!m_MainCamera || !m_GameplayCamera || !m_DioramaCamera || !m_CannonSelectorCamera ||
      !m_CannonSpecialOfferCamera) {
    // The other methods use these pointers without checking them, so a missing camera has to stop
    // construction here.
    throw std::invalid_argument("CameraManager needs the main camera and four virtual cameras");
  }
}

void CameraManager::TransitionToGameplay(Callback k) {
  QueueTransition(m_GameplayCamera, std::move(k));
}
void CameraManager::TransitionToDiorama(Callback k) {
  QueueTransition(m_DioramaCamera, std::move(k));
}
void CameraManager::TransitionToCannonSelector(Callback k) {
  QueueTransition(m_CannonSelectorCamera, std::move(k));
}
void CameraManager::TransitionToCannonSpecialOfferCamera(Callback k) {
  QueueTransition(m_CannonSpecialOfferCamera, std::move(k));
}

void CameraManager::QueueTransition(VirtualCamera* camera, Callback callback) {
  if (m_IsTransitioning) {
    m_QueuedTransitions.push_back(
        [this, camera, callback = std::move(callback)] { Perform(camera, callback); });
    return;
  }
  // Set before Show: if the screen ran its callback at once, Perform would clear the flag first,
  // and setting it afterwards would leave every later request waiting in the queue.
  m_IsTransitioning = true;
  m_UiSystem->Show([this, camera, callback = std::move(callback)] { Perform(camera, callback); });
}

void CameraManager::Perform(VirtualCamera* camera, const Callback& callback) {
  if (callback) {
    // A failing callback must not leave the manager switching forever.
    try {
      callback();
    } catch (const std::exception& e) {
      engine::log::Exception("CameraManager transition callback", e);
    } catch (...) {
      engine::log::UnknownException("CameraManager transition callback");
    }
  }
  // Checked after the callback, so a request the callback itself made is served too. With diorama
  // under way and gameplay queued, diorama's callback runs but its camera is never enabled.
  if (m_QueuedTransitions.empty()) {
    ToggleTo(camera);
    if (m_UiSystem->IsOpen()) m_UiSystem->Hide();
    m_IsTransitioning = false;
    return;
  }
  // Taken out of the queue before it runs, because next() enters Perform again and would otherwise
  // find the same request at the front.
  std::function<void()> next = std::move(m_QueuedTransitions.front());
  m_QueuedTransitions.pop_front();
  next();
}

void CameraManager::SelectGameplayCamera() {
  ToggleTo(m_GameplayCamera);
  if (m_UiSystem->IsOpen()) m_UiSystem->Hide();
  m_IsTransitioning = false;
}

void CameraManager::ToggleTo(VirtualCamera* camera) {
  for (VirtualCamera* c :
       {m_GameplayCamera, m_DioramaCamera, m_CannonSelectorCamera, m_CannonSpecialOfferCamera}) {
    c->SetEnabled(c == camera);
  }
  m_ActiveCamera = camera;
  UpdateMainCamera();
}

void CameraManager::UpdateMainCamera() {
  // Until a first switch there is no active camera, and the rendering camera keeps its own pose.
  if (!m_ActiveCamera) return;
  m_MainCamera->Position = m_ActiveCamera->Position;
  m_MainCamera->Rotation = m_ActiveCamera->Rotation;
  m_MainCamera->FieldOfView = m_ActiveCamera->LensFieldOfView;
}

}  // namespace level
