#pragma once
// Main-camera queries and the switches between the scene's virtual cameras. The four
// Transition... calls go behind the loading screen and are queued while one runs; the
// callback (may be empty) runs while the loading screen covers the view, before the camera
// changes. SelectGameplayCamera switches at once.

#include <functional>

#include "engine/math/vector.h"
#include "game/screens/render_camera.h"

namespace game {

class ICameraManager {
 public:
  using Callback = std::function<void()>;
  virtual ~ICameraManager() = default;

  virtual engine::Vector3 Position() const = 0;
  virtual engine::Vector3 Forward() const = 0;
  virtual const RenderCamera& MainCamera() const = 0;
  virtual engine::Vector3 WorldToScreenPoint(engine::Vector3 point) const = 0;
  virtual engine::Vector3 ScreenToWorldPoint(engine::Vector3 point) const = 0;
  virtual Ray ScreenPointToRay(engine::Vector3 point) const = 0;
  virtual void TransitionToGameplay(Callback onScreenLoadingScreenShowed) = 0;
  virtual void TransitionToDiorama(Callback onScreenLoadingScreenShowed) = 0;
  virtual void TransitionToCannonSelector(Callback onScreenLoadingScreenShowed) = 0;
  virtual void TransitionToCannonSpecialOfferCamera(Callback onScreenLoadingScreenShowed) = 0;
  virtual void SelectGameplayCamera() = 0;
};

}  // namespace game
