#pragma once
// Switches between the gameplay, base, cannon-selector and special-offer virtual cameras,
// hiding each switch behind the loading screen. Requests made while a switch is under way are
// served in order under the same loading screen: every callback runs, and only the camera of
// the last request ends active.

#include <deque>
#include <functional>

#include "foundation/flow/i_loading_screen.h"
#include "game/screens/i_camera_manager.h"
#include "level/cameras/virtual_camera.h"

namespace level {

struct SceneCameras {
  game::RenderCamera* main = nullptr;
  VirtualCamera* gameplay = nullptr;
  VirtualCamera* diorama = nullptr;
  VirtualCamera* cannonSelector = nullptr;
  VirtualCamera* cannonSpecialOffer = nullptr;
};

class CameraManager : public game::ICameraManager {
 public:
  // All cameras must be given; they and the loading screen outlive the manager.
  CameraManager(foundation::ILoadingScreen& loadingScreen, SceneCameras cameras);

  engine::Vector3 Position() const override { return m_MainCamera->Position; }
  engine::Vector3 Forward() const override { return m_MainCamera->Forward(); }
  const game::RenderCamera& MainCamera() const override { return *m_MainCamera; }
  engine::Vector3 WorldToScreenPoint(engine::Vector3 point) const override {
    return m_MainCamera->WorldToScreenPoint(point);
  }
  engine::Vector3 ScreenToWorldPoint(engine::Vector3 point) const override {
    return m_MainCamera->ScreenToWorldPoint(point);
  }
  game::Ray ScreenPointToRay(engine::Vector3 point) const override {
    return m_MainCamera->ScreenPointToRay(point);
  }
  void TransitionToGameplay(Callback onScreenLoadingScreenShowed) override;
  void TransitionToDiorama(Callback onScreenLoadingScreenShowed) override;
  void TransitionToCannonSelector(Callback onScreenLoadingScreenShowed) override;
  void TransitionToCannonSpecialOfferCamera(Callback onScreenLoadingScreenShowed) override;
  void SelectGameplayCamera() override;

  VirtualCamera* ActiveCamera() const { return m_ActiveCamera; }
  bool IsTransitioning() const { return m_IsTransitioning; }
  // Camera shakes play in real time, also while the game is slowed or paused.
  bool ImpulsesIgnoreTimeScale() const { return m_ImpulsesIgnoreTimeScale; }

  // Puts the rendering camera at the active virtual camera's pose and lens (a cut; call once a
  // frame after the virtual cameras moved).
  void UpdateMainCamera();

 private:
  void QueueTransition(VirtualCamera* camera, Callback callback);
  void Perform(VirtualCamera* camera, const Callback& callback);
  void ToggleTo(VirtualCamera* camera);

  foundation::ILoadingScreen* m_UiSystem;
  game::RenderCamera* m_MainCamera;
  VirtualCamera* m_GameplayCamera;
  VirtualCamera* m_DioramaCamera;
  VirtualCamera* m_CannonSelectorCamera;
  VirtualCamera* m_CannonSpecialOfferCamera;
  VirtualCamera* m_ActiveCamera = nullptr;
  bool m_IsTransitioning = false;
  bool m_ImpulsesIgnoreTimeScale = true;
  std::deque<std::function<void()>> m_QueuedTransitions;
};

}  // namespace level
