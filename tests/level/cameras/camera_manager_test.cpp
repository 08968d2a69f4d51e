/*
 * Checks camera switching under a loading screen, the screen-to-world maths of the render camera,
 * and the camera that follows a target during play. Nothing here waits on real time: the switching
 * tests queue requests and then call FinishShow, which runs the queued callbacks before it
 * returns, and the follow tests step a frame loop with chosen frame times. Callbacks append to a
 * shared list of names, so one comparison proves both that they ran and in which order.
 */
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/flow/manual_loading_screen.h"
#include "level/cameras/camera_manager.h"
#include "level/cameras/gameplay_camera.h"

namespace level {
namespace {

class CameraManagerTest : public ::testing::Test {
 protected:
  // The body runs after the manager is built, so the manager must read a camera's position when it
  // switches, not in its constructor.
  CameraManagerTest() : manager(screen, {&main, &gameplay, &diorama, &selector, &offer}) {
    gameplay.Position = {0, 10, -5};
    diorama.Position = {100, 50, 0};
    offer.Position = {-7, 3, 2};
  }

  // Names come in the fixed order of this list, not in the order of enabling. Comparing with a
  // one-name vector therefore also proves that the other cameras are off.
  std::vector<std::string> Enabled() const {
    std::vector<std::string> names;
    for (const VirtualCamera* c : {&gameplay, &diorama, &selector, &offer}) {
      if (c->IsEnabled()) names.push_back(c->Name());
    }
    return names;
  }

  // Members are built in declaration order and destroyed in reverse. Keep the screen and the
  // cameras above the manager, which is handed the screen and the cameras' addresses.
  foundation::ManualLoadingScreen screen;
  game::RenderCamera main;
  VirtualCamera gameplay{"gameplay"}, diorama{"diorama"}, selector{"selector"}, offer{"offer"};
  CameraManager manager;
  std::vector<std::string> calls;
};

TEST_F(CameraManagerTest, SwitchRunsCallbackUnderTheLoadingScreenThenChangesCamera) {
  manager.TransitionToDiorama([&] {
    calls.push_back("menu");
    EXPECT_TRUE(screen.IsOpen());
    EXPECT_EQ(manager.ActiveCamera(), nullptr);  // the camera changes after the callback
  });
  EXPECT_TRUE(manager.IsTransitioning());
  EXPECT_TRUE(calls.empty());  // waits for the show animation

  screen.FinishShow();
  EXPECT_EQ(calls, (std::vector<std::string>{"menu"}));
  EXPECT_EQ(manager.ActiveCamera(), &diorama);
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"diorama"}));
  EXPECT_EQ(main.Position, diorama.Position);
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_EQ(screen.HideCount(), 1);
  EXPECT_FALSE(manager.IsTransitioning());
}

TEST_F(CameraManagerTest, BackToBackSwitchesShareOneLoadingScreen) {
  manager.TransitionToDiorama([&] { calls.push_back("first"); });
  manager.TransitionToCannonSpecialOfferCamera([&] { calls.push_back("second"); });
  manager.TransitionToCannonSelector(nullptr);  // a switch without callback
  screen.FinishShow();

  EXPECT_EQ(screen.ShowCount(), 1);
  EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
  // The last request wins: the diorama and offer cameras are passed through, and only the selector
  // stays on.
  EXPECT_EQ(manager.ActiveCamera(), &selector);
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"selector"}));
  EXPECT_EQ(screen.HideCount(), 1);
  EXPECT_FALSE(manager.IsTransitioning());
}

TEST_F(CameraManagerTest, SwitchRequestedInsideACallbackIsServedUnderTheSameScreen) {
  // Home from a level: the flow switches to the base with entering the menu state as its
  // callback, and that state asks for the base again with showing the menu.
  manager.TransitionToDiorama([&] {
    calls.push_back("enter menu state");
    // Requested while the queue is being served, so the manager must stay in transition until this
    // callback has run too. The lambda captures only `this`, so it may run after the outer
    // callback has returned.
    manager.TransitionToDiorama([&] {
      calls.push_back("show menu");
      EXPECT_TRUE(manager.IsTransitioning());
      EXPECT_TRUE(screen.IsOpen());
    });
    EXPECT_TRUE(manager.IsTransitioning());
  });
  screen.FinishShow();

  EXPECT_EQ(screen.ShowCount(), 1);
  // A pending show here would mean that the nested request had asked for a second loading screen.
  EXPECT_FALSE(screen.HasPendingShow());
  EXPECT_EQ(calls, (std::vector<std::string>{"enter menu state", "show menu"}));
  EXPECT_EQ(manager.ActiveCamera(), &diorama);
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_FALSE(manager.IsTransitioning());
}

TEST_F(CameraManagerTest, SelectGameplayCameraSwitchesAtOnceAndLeavesTheQueue) {
  manager.SelectGameplayCamera();
  EXPECT_EQ(manager.ActiveCamera(), &gameplay);
  EXPECT_EQ(screen.ShowCount(), 0);

  manager.TransitionToDiorama([&] { calls.push_back("a"); });
  manager.TransitionToCannonSelector([&] { calls.push_back("b"); });
  manager.SelectGameplayCamera();  // during the switch: hides and leaves switching
  EXPECT_EQ(Enabled(), (std::vector<std::string>{"gameplay"}));
  EXPECT_FALSE(screen.IsOpen());
  EXPECT_FALSE(manager.IsTransitioning());

  // The queue was not touched: the show that was under way still serves both requests.
  screen.FinishShow();
  EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(manager.ActiveCamera(), &selector);
}

TEST_F(CameraManagerTest, ThrowingCallbackIsLoggedAndTheSwitchCompletes) {
  // Must exist before the switch, so that it records the error logged while FinishShow runs.
  engine::log::Capture log;
  manager.TransitionToDiorama([] { throw std::runtime_error("menu broke"); });
  // Queued behind the throwing callback to prove that an exception costs neither the later
  // requests nor the hiding of the screen.
  manager.TransitionToGameplay([&] { calls.push_back("next"); });
  screen.FinishShow();
  EXPECT_TRUE(log.Contains("menu broke"));
  EXPECT_EQ(calls, (std::vector<std::string>{"next"}));
  EXPECT_EQ(manager.ActiveCamera(), &gameplay);
  EXPECT_FALSE(manager.IsTransitioning());
  EXPECT_FALSE(screen.IsOpen());
}

TEST(RenderCameraTest, ScreenAndWorldConversionsAreInverse) {
  game::RenderCamera cam;
  cam.Position = {3, 37.44f, -28.34f};
  cam.Rotation = engine::Quaternion::Euler(44, 10, 0);
  cam.FieldOfView = 30;
  const engine::Vector3 world{5, 0, 12};
  // The z of a screen point is its depth along the camera's forward axis, and ScreenToWorldPoint
  // needs it to get back to the same point.
  const engine::Vector3 screen = cam.WorldToScreenPoint(world);
  const engine::Vector3 back = cam.ScreenToWorldPoint(screen);
  EXPECT_NEAR(back.x, world.x, 1e-3);
  EXPECT_NEAR(back.y, world.y, 1e-3);
  EXPECT_NEAR(back.z, world.z, 1e-3);
  // The point straight ahead is the screen's centre.
  const engine::Vector3 centre = cam.WorldToScreenPoint(cam.Position + cam.Forward() * 10);
  EXPECT_NEAR(centre.x, 540, 1e-2);
  EXPECT_NEAR(centre.y, 960, 1e-2);
  EXPECT_NEAR(centre.z, 10, 1e-4);
  const game::Ray ray = cam.ScreenPointToRay(screen);
  const engine::Vector3 toWorld = (world - cam.Position).Normalized();
  EXPECT_NEAR(engine::Vector3::Dot(ray.direction, toWorld), 1.0f, 1e-5);
}

// The loop is declared last and so destroyed first, while the camera and the target pose that the
// component reads still exist.
struct GameplayCameraFixture : ::testing::Test {
  // The camera component starts on the next frame; `configure` runs before that.
  GameplayCamera& Make(const std::function<void(GameplayCamera&)>& configure = {}) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("GameplayCamera");
    // The lambda reads `target` anew on each call, so a test can move the target after the camera
    // has started.
    GameplayCamera& camera = go.AddComponent<GameplayCamera>(
        vcam, [this] { return target; }, GameplayCameraSettings{});
    if (configure) configure(camera);
    return camera;
  }
  VirtualCamera vcam{"gameplay"};
  CameraTargetPose target{{2, 1, 5}, engine::Quaternion::Identity()};
  engine::FrameLoop loop;
};

TEST_F(GameplayCameraFixture, DefaultSettingsPlaceTheCameraAndTakeTheOffset) {
  vcam.Position = {4, 0, 0};
  vcam.LensFieldOfView = 55;
  GameplayCamera& camera = Make([](GameplayCamera& c) { c.m_ResetOnStart = false; });
  // Until Start runs, the field of view is the lens's own 55; Start then replaces it with the
  // settings' 30.
  EXPECT_FLOAT_EQ(camera.Fov, 55);
  loop.Frame(0.0f);  // Start

  EXPECT_FLOAT_EQ(vcam.Position.x, 4);  // sideways position kept
  EXPECT_FLOAT_EQ(vcam.Position.y, 37.44f);
  EXPECT_FLOAT_EQ(vcam.Position.z, -28.34f);
  EXPECT_NEAR(vcam.Rotation.EulerAngles().x, 44, 1e-3);
  EXPECT_FLOAT_EQ(camera.Fov, 30);
  // Camera minus target: (4 - 2, 37.44 - 1, -28.34 - 5).
  EXPECT_EQ(camera.InitialOffset, (engine::Vector3{2, 36.44f, -33.34f}));

  // The follow converges on target + offset and applies the lens.
  target.position = {12, 1, 25};
  // Ten seconds of frames let the smoothing settle. The expected x is 12 + 2 = 14 and the expected
  // z is 25 - 33.34 = -8.34.
  for (int i = 0; i < 600; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_NEAR(vcam.Position.x, 14, 1e-3);
  EXPECT_NEAR(vcam.Position.z, -8.34f, 1e-3);
  EXPECT_FLOAT_EQ(vcam.LensFieldOfView, 30);
}

TEST_F(GameplayCameraFixture, FixedUpdateFollowOnlyAfterPhysicsSteps) {
  // The frame times below add up to 0.01, 0.015 and 0.025, so only the third frame crosses the
  // 0.02 step.
  loop.GetTime().SetFixedDeltaTime(0.02f);
  Make([](GameplayCamera& c) { c.m_FixedUpdate = true; });
  loop.Frame(0.01f);  // starts (snapping onto the target); no physics step yet
  const engine::Vector3 start = vcam.Position;
  target.position.z += 10;
  loop.Frame(0.005f);
  EXPECT_EQ(vcam.Position, start);  // frames alone do not move it
  loop.Frame(0.01f);                // a physics step
  EXPECT_GT(vcam.Position.z, start.z);
}

TEST_F(GameplayCameraFixture, SetPositionFacesTheTargetHorizontally) {
  GameplayCamera& camera = Make();
  loop.Frame(0.0f);
  // From (-8, 30, 5) to the target at (2, 1, 5) is +10 in x and 0 in z, hence a yaw of 90. Looking
  // straight at the target would need a pitch of about 71 degrees, so the 44 below shows that
  // height is ignored.
  camera.SetPosition({2 - 10, 30, 5});  // target straight to the camera's +x
  const engine::Vector3 e = vcam.Rotation.EulerAngles();
  EXPECT_NEAR(e.y, 90, 1e-3);
  EXPECT_NEAR(e.x, 44, 1e-3);  // pitch kept
}

TEST(GameplayCameraSettingsTest, UnusableRemoteValuesFallBackToDefaults) {
  engine::log::Capture log;
  // Zero, a huge but finite number and a string each fall back alone with one logged error, while
  // the usable -12 is kept.
  GameplayCameraSettings s = nlohmann::json::parse(
      R"({"m_FOV": 0, "m_YOffset": 1e30, "m_XRotation": "steep", "m_ZOffset": -12})");
  EXPECT_FLOAT_EQ(s.m_FOV, 30);
  EXPECT_FLOAT_EQ(s.m_YOffset, 37.44f);
  EXPECT_FLOAT_EQ(s.m_XRotation, 44);
  EXPECT_FLOAT_EQ(s.m_ZOffset, -12);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 3u);

  GameplayCameraSettings nan;
  nan.m_FOV = std::numeric_limits<float>::quiet_NaN();
  // Sanitize returns how many fields it replaced. NaN needs its own case because every ordered
  // comparison with it is false, so a plain "below minimum or above maximum" test would let it
  // through.
  EXPECT_EQ(nan.Sanitize(), 1);
  EXPECT_FLOAT_EQ(nan.m_FOV, 30);
}

}  // namespace
}  // namespace level
