/*
 * Tests a platform that travels back and forth along a path, with a collider that fills the gap to
 * the ground and a door that closes while the gap is open. The fixture builds a small object tree
 * with a straight 4 unit path. Gap and door tests call ApplyRatio directly to place the platform,
 * while the others let the loop's fixed steps move it.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/anim/animator.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "level/transit/transporter.h"

namespace {

using engine::Vector3;

struct TransporterTest : ::testing::Test {
  TransporterTest() {
    engine::GameObject& root = loop.Scenes().CreateGameObject("Transporter");
    transporter = &root.AddComponent<level::Transporter>();
    engine::GameObject& platform = root.CreateChild("Platform");
    // A child of the platform, so it travels along, while the ground anchor hangs on the root and
    // stays. The distance between the two is the gap.
    engine::GameObject& platformAnchor = platform.CreateChild("PlatformAnchor");
    engine::GameObject& groundAnchor = root.CreateChild("GroundAnchor");
    collider = &root.CreateChild("GapCollider");
    engine::GameObject& doorObject = root.CreateChild("Door");
    animator = &doorObject.AddComponent<engine::anim::Animator>();
    animator->LoadController(nlohmann::json::parse(
        R"({"parameters": [{"name": "IsClosed", "type": "bool"}], "states": [{"name": "Idle"}]})"));
    door = &doorObject.AddComponent<level::TransporterDoor>();

    transporter->m_Target = &platform.GetTransform();
    transporter->m_Path.m_Knots = {{0, 0, 0}, {0, 0, 4}};
    transporter->m_MoveDuration = 2.0f;
    transporter->m_ScalableColliders.push_back(
        {&platformAnchor.GetTransform(), &groundAnchor.GetTransform(), &collider->GetTransform(),
         door});
    // Half-second steps are exact in binary, and the frame lengths used below are whole multiples
    // of them.
    loop.GetTime().SetFixedDeltaTime(0.5f);
  }
  Vector3 PlatformAt() const { return transporter->m_Target->Position(); }

  engine::FrameLoop loop;
  level::Transporter* transporter = nullptr;
  engine::GameObject* collider = nullptr;
  engine::anim::Animator* animator = nullptr;
  level::TransporterDoor* door = nullptr;
};

TEST_F(TransporterTest, GapColliderSpansTheGapAndTheDoorClosesOverIt) {
  // A frame of no length lets the components wake before ApplyRatio is called by hand.
  loop.Frame(0.0f);
  transporter->ApplyRatio(0.5f);  // platform 2 units from the ground anchor
  EXPECT_TRUE(collider->ActiveSelf());
  // Midway between the anchors at z = 0 and z = 2. Only the z scale takes the gap's length; the
  // width stays as it was.
  EXPECT_EQ(collider->GetTransform().Position(), (Vector3{0, 0, 1}));
  EXPECT_FLOAT_EQ(collider->GetTransform().LocalScale().z, 2.0f);
  EXPECT_FLOAT_EQ(collider->GetTransform().LocalScale().x, 1.0f);
  EXPECT_TRUE(animator->GetBool("IsClosed"));

  transporter->ApplyRatio(0.01f);  // 0.04 apart: within the margin, the platform meets the ground
  EXPECT_FALSE(collider->ActiveSelf());
  EXPECT_FALSE(animator->GetBool("IsClosed"));
}

TEST_F(TransporterTest, DoorReachesTheAnimatorOnlyOnAChange) {
  loop.Frame(0.0f);
  door->SetDoor(true);
  EXPECT_TRUE(animator->GetBool("IsClosed"));
  // The animation resets its parameter; a steady gap must not set it again.
  animator->SetBool("IsClosed", false);
  // Both ratios leave a gap, so the door is asked to close again while it already counts as
  // closed, and the animator's cleared value must survive.
  transporter->ApplyRatio(0.5f);
  transporter->ApplyRatio(0.75f);
  EXPECT_FALSE(animator->GetBool("IsClosed"));
  // Opening and closing are real changes, so the value is passed on again.
  door->SetDoor(false);
  door->SetDoor(true);
  EXPECT_TRUE(animator->GetBool("IsClosed"));
}

TEST_F(TransporterTest, PlatformPingPongsFromItsStartPhase) {
  transporter->m_StartPosition = 0.25f;  // half a second into the two-second way
  transporter->SetEnabled(false);        // the phase is taken when enabled
  transporter->SetEnabled(true);
  struct Row {
    float fixedTime;
    float z;
  };
  // Phase = ping-pong(fixed time + 0.5, 2) / 2 along a 4-unit path.
  const Row rows[] = {{0.5f, 2.0f}, {1.0f, 3.0f}, {1.5f, 4.0f}, {2.0f, 3.0f}, {3.5f, 0.0f}};
  loop.Frame(0.0f);
  float time = 0.0f;
  // At 2.0 s the phase time 2.5 folds back to 1.5, and 1.5 / 2 × 4 = 3, on the way back. At 3.5 s
  // it is 4.0, one full round, which gives 0.
  for (const Row& row : rows) {
    // Rows hold absolute times, so each frame runs the difference; the last one covers 1.5 s,
    // three fixed steps.
    loop.Frame(row.fixedTime - time);
    time = row.fixedTime;
    EXPECT_NEAR(PlatformAt().z, row.z, 1e-4f) << "at " << row.fixedTime;
  }
}

TEST_F(TransporterTest, UnusableDurationHoldsStillAndIsLoggedOnce) {
  transporter->m_MoveDuration = 0.0f;
  engine::log::Capture log;
  // Five steps would each divide by the zero duration; one error in total shows that the complaint
  // is not repeated per step.
  loop.RunFrames(5, 0.5f);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  EXPECT_EQ(PlatformAt(), Vector3::Zero());
}

}  // namespace
