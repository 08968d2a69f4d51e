#pragma once
// A camera for tests that never moves: the screen and the world are one (points convert to
// themselves), a ray is empty, and a switch of view changes nothing; a switch to the base runs
// its callback at once, as the real one does once the loading screen covers the view. A test
// overrides what its code reads of it (a ray, a recorded switch).

#include "game/screens/i_camera_manager.h"

namespace test_support {

struct FlatCamera : game::ICameraManager {
  engine::Vector3 Position() const override { return {}; }
  engine::Vector3 Forward() const override { return {}; }
  const game::RenderCamera& MainCamera() const override { return camera; }
  engine::Vector3 WorldToScreenPoint(engine::Vector3 p) const override { return p; }
  engine::Vector3 ScreenToWorldPoint(engine::Vector3 p) const override { return p; }
  game::Ray ScreenPointToRay(engine::Vector3) const override { return {}; }
  void TransitionToGameplay(Callback) override {}
  void TransitionToDiorama(Callback done) override {
    if (done) done();
  }
  void TransitionToCannonSelector(Callback) override {}
  void TransitionToCannonSpecialOfferCamera(Callback) override {}
  void SelectGameplayCamera() override {}
  game::RenderCamera camera;
};

}  // namespace test_support
