#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "cannon_fixture.h"
#include "engine/di/container.h"
#include "engine/scene/transform.h"
#include "game/screens/render_camera.h"
#include "level/cannon/character.h"
#include "level/cannon/game_input.h"
#include "level/cannon/shoot.h"
#include "level/cannon/shoot_fever.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_templates.h"

namespace {

using engine::Vector3;
using level::HumanPlayer;
using level::test_support::CannonFixture;
using level::test_support::StraightCamera;

struct GameInputTest : ::testing::Test, CannonFixture {
  GameInputTest() {
    input->OnInputDown.Add([this](Vector3 p) { events.push_back({'d', p}); });
    input->OnInputStay.Add([this](Vector3 p) { events.push_back({'s', p}); });
    input->OnInputUp.Add([this](Vector3 p) { events.push_back({'u', p}); });
  }
  // The recorded events go before the scene does; a finger still down is released then.
  ~GameInputTest() override { input->m_InvokeUpOnDisable = false; }
  struct Seen {
    char kind;
    Vector3 at;
    bool operator==(const Seen&) const = default;
  };
  std::vector<Seen> events;
};

TEST_F(GameInputTest, AFingerHeldStillStaysEveryFrameWhereItIs) {
  pointer.Press({100, 200});
  Frames(3);
  pointer.MoveTo({150, 200});
  Frames(1);
  pointer.Release();
  EXPECT_EQ(events, (std::vector<Seen>{{'d', {100, 200, 0}},
                                       {'s', {100, 200, 0}},
                                       {'s', {100, 200, 0}},
                                       {'s', {100, 200, 0}},
                                       {'s', {150, 200, 0}},
                                       {'u', {150, 200, 0}}}));
}

TEST_F(GameInputTest, DisablingReleasesAHeldFingerOnceAndIgnoresTouchesAfterwards) {
  input->Disable();  // not dragging: nothing
  EXPECT_TRUE(events.empty());
  pointer.Press({1, 2});
  pointer.Release();
  Frames(1);
  EXPECT_TRUE(events.empty()) << "input starts, and stays, disabled until enabled";

  input->Enable();
  pointer.Press({5, 6});
  Frames(1);
  input->Disable();
  pointer.Release({9, 9});  // already released by the disable
  EXPECT_EQ(events, (std::vector<Seen>{{'d', {5, 6, 0}}, {'s', {5, 6, 0}}, {'u', {5, 6, 0}}}));

  // Without the release on disable, the held finger just stops being seen.
  events.clear();
  input->m_InvokeUpOnDisable = false;
  input->Enable();
  pointer.Press({7, 7});
  input->GetGameObject().SetActive(false);
  EXPECT_EQ(events, (std::vector<Seen>{{'d', {7, 7, 0}}}));
  EXPECT_FALSE(input->IsDragging());
}

TEST_F(GameInputTest, APointerDriverThatSendsNoNumbersMovesNothing) {
  pointer.Press({100, 100});
  pointer.MoveTo({std::nanf(""), 3});
  Frames(1);
  EXPECT_EQ(events.back(), (Seen{'s', {100, 100, 0}}));
}

// The human player's carrier with its cannon at the foot of the lane.
struct CarrierTest : ::testing::Test, CannonFixture {
  CarrierTest() {
    engine::GameObject& root = loop.Scenes().CreateGameObject("Player");
    root.SetActive(false);
    player = &root.AddComponent<HumanPlayer>();
    player->m_MovementSpeed = 4.0f;  // 0.5 a step
    player->SetGameInput(input);
    player->SetCameraManager(&camera);
    player->SetGameEventsDispatcher(&bus);
    shot = &MakeShot(1, &root);
    fever = &root.AddComponent<level::ShootFever>();
    player->SetShootFever(fever);
    player->SetDefaultShoot(shot);
    player->SetCrowdController(&crowd);
    root.SetActive(true);
  }
  float X() const { return player->PhysicTransform().LocalPosition().x; }
  // A touch dragged `pixels` to the right over one frame, then held.
  void Drag(float pixels) {
    pointer.Press({500, 900});
    Frames(1);
    pointer.MoveTo({500 + pixels, 900});
    Frames(1);
  }

  StraightCamera camera;
  HumanPlayer* player = nullptr;
  level::Shoot* shot = nullptr;
  level::ShootFever* fever = nullptr;
};

TEST_F(CarrierTest, TheCarrierGivesItsShotTheCrowdAndTheFever) {
  EXPECT_EQ(player->GetShoot(), shot);
  EXPECT_EQ(shot->GetCrowdController(), &crowd);
  EXPECT_EQ(fever->GetShoot(), shot);
}

TEST_F(CarrierTest, ADragQueuesItsWorldXCoveredAtTheSpeedUpToTheEdge) {
  Drag(300);  // 3 world units
  std::vector<float> xs{X()};
  for (int i = 0; i < 6; ++i) {
    Frames(1);
    xs.push_back(X());
  }
  // The physics step of a frame comes before its input, so the move starts a frame later.
  EXPECT_EQ(xs, (std::vector<float>{0.0f, 0.5f, 1.0f, 1.5f, 2.0f, 2.0f, 2.0f}));
  EXPECT_EQ(player->BufferedMovement(), Vector3{}) << "pressing against the edge used it up";

  pointer.MoveTo({400, 900});  // 4 units back
  Frames(9);
  EXPECT_FLOAT_EQ(X(), -2.0f);
}

TEST_F(CarrierTest, AChunkThatOverridesTheLimitLetsTheCarrierFurther) {
  engine::di::Container container;
  level::LevelTemplates templates([](const std::string&) { return std::nullopt; });
  level::LevelChunk chunk(container, templates);
  engine::GameObject& ld = loop.Scenes().CreateGameObject("LD");
  auto& design = ld.AddComponent<level::LevelDesignChunk>();
  design.m_OverrideMaxXMovement = true;
  chunk.SetLDChunk(&design);
  bus.TriggerOnStartChunk(&chunk);
  EXPECT_FLOAT_EQ(player->MaxMagnitudeX(), 5.3f);

  Drag(300);
  Frames(8);
  EXPECT_FLOAT_EQ(X(), 3.0f);

  design.m_OverrideMaxXMovement = false;
  bus.TriggerOnStartChunk(&chunk);
  EXPECT_FLOAT_EQ(player->MaxMagnitudeX(), 2.0f);
}

TEST_F(CarrierTest, CentringBringsTheCarrierBackToExactlyZeroAndIgnoresTheFinger) {
  Drag(150);
  Frames(4);
  ASSERT_FLOAT_EQ(X(), 1.5f);
  pointer.Release();

  player->Center = true;
  Frames(2);
  EXPECT_FLOAT_EQ(X(), 0.5f);
  Frames(1);
  EXPECT_EQ(X(), 0.0f);
  Drag(100);  // touch movement is ignored while centring
  Frames(3);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_EQ(player->BufferedMovement(), Vector3{});

  // From an awkward position the last step still lands on 0 exactly.
  player->Center = false;
  pointer.Release();
  player->SetMovement({0.3f, 0, 0});
  Frames(2);
  player->m_MovementSpeed = 0.7f;
  player->Center = true;
  Frames(8);
  EXPECT_EQ(X(), 0.0f);
}

TEST_F(CarrierTest, IgnoringInputFreezesTheShotAndTheFeverAndStopsMovement) {
  player->SetIgnoreInput(true);
  EXPECT_TRUE(shot->FreezeShot);
  EXPECT_TRUE(fever->IgnoreInput);
  Drag(100);
  Frames(3);
  EXPECT_EQ(X(), 0.0f);

  player->SetIgnoreInput(false);
  EXPECT_FALSE(shot->FreezeShot);
  EXPECT_FALSE(fever->IgnoreInput);
}

TEST_F(CarrierTest, TheVisualFollowsThePhysicsObjectByItsRigidity) {
  engine::GameObject& visual = loop.Scenes().CreateGameObject("Visual");
  player->SetVisual(&visual.GetTransform());
  player->SetMovement({2, 0, 0});
  Frames(1);  // the step moves the carrier to 0.5, then the visual a quarter of the way
  EXPECT_FLOAT_EQ(visual.GetTransform().Position().x, 0.125f);
}

// The carrier on a lane turned away from the world's axes, seen by a perspective camera placed
// as the gameplay camera places itself behind and above it: what the finger drags is the
// ground as it is drawn.
struct GroundDragTest : ::testing::Test, CannonFixture {
  // The camera manager's queries, answered by one rendering camera.
  struct DrawnCamera : StraightCamera {
    engine::Vector3 Position() const override { return camera.Position; }
    engine::Vector3 Forward() const override { return camera.Forward(); }
    engine::Vector3 WorldToScreenPoint(engine::Vector3 p) const override {
      return camera.WorldToScreenPoint(p);
    }
    game::Ray ScreenPointToRay(engine::Vector3 p) const override { return camera.ScreenPointToRay(p); }
  };

  GroundDragTest() {
    engine::GameObject& lane = loop.Scenes().CreateGameObject("Lane");
    lane.GetTransform().SetPosition({-6.0f, 0.0f, 110.0f});
    lane.GetTransform().SetRotation(engine::Quaternion::Euler(0.0f, -20.0f, 0.0f));
    engine::GameObject& root = lane.CreateChild("Player");
    root.SetActive(false);
    player = &root.AddComponent<HumanPlayer>();
    player->m_MovementSpeed = 80.0f;  // 10 units a step
    player->m_DefaultMaxMagnitudeX = 4.0f;
    player->SetGameInput(input);
    player->SetCameraManager(&camera);
    root.SetActive(true);
    this->lane = &lane.GetTransform();
    camera.camera.FieldOfView = 30.0f;
    camera.camera.Position = this->lane->TransformPoint({0.0f, 37.44f, -28.34f});
    camera.camera.Rotation = engine::Quaternion::Euler(44.0f, -20.0f, 0.0f);
  }
  Vector3 Drawn(Vector3 world) const { return camera.WorldToScreenPoint(world); }
  Vector3 Carrier() const { return player->PhysicTransform().Position(); }
  Vector3 OnLane(float across, float ahead) const { return lane->TransformPoint({across, 0.0f, ahead}); }
  // A touch slid from one screen point to another and lifted.
  void DragBetween(Vector3 from, Vector3 to) {
    pointer.Press({from.x, from.y});
    Frames(1);
    // A few moves a frame apart, as a finger slides.
    for (int i = 1; i <= 4; ++i) {
      pointer.MoveTo({from.x + (to.x - from.x) * i / 4.0f, from.y + (to.y - from.y) * i / 4.0f});
      Frames(1);
    }
    pointer.Release();
    Frames(2);
  }

  DrawnCamera camera;
  engine::Transform* lane = nullptr;
  HumanPlayer* player = nullptr;
};

TEST_F(GroundDragTest, TheCarrierEndsUnderThePixelItWasDraggedTo) {
  struct Case {
    float across;  // where the finger ends, across the lane at the carrier's row
  };
  for (const Case c : {Case{2.5f}, Case{-3.0f}, Case{3.9f}}) {
    SCOPED_TRACE(c.across);
    const Vector3 start = Drawn(Carrier());
    const Vector3 end = Drawn(OnLane(c.across, 0.0f));
    DragBetween(start, end);
    const Vector3 now = Drawn(Carrier());
    EXPECT_NEAR(now.x, end.x, 1.0f);
    EXPECT_NEAR(now.y, end.y, 1.0f);
    EXPECT_NEAR(player->PhysicTransform().LocalPosition().x, c.across, 0.01f);
  }
}

TEST_F(GroundDragTest, AGripAheadOfTheCarrierMovesItAsFarAcrossAsTheGroundUnderTheFinger) {
  // Touched on the ground 12 units ahead and 1 to the left, let go 1.5 to the right: 2.5 across.
  DragBetween(Drawn(OnLane(-1.0f, 12.0f)), Drawn(OnLane(1.5f, 12.0f)));
  EXPECT_NEAR(player->PhysicTransform().LocalPosition().x, 2.5f, 0.01f);
  // Up the screen along the lane the ground does not move across: nor does the carrier.
  DragBetween(Drawn(OnLane(0.0f, 2.0f)), Drawn(OnLane(0.0f, 20.0f)));
  EXPECT_NEAR(player->PhysicTransform().LocalPosition().x, 2.5f, 0.01f);
}

TEST_F(GroundDragTest, AFingerHeldStillWhileTheCameraFollowsMovesNothing) {
  pointer.Press({540.0f, 500.0f});
  Frames(1);
  for (int i = 0; i < 5; ++i) {
    camera.camera.Position = camera.camera.Position + lane->Right() * 0.5f + lane->Forward() * 2.0f;
    Frames(1);
  }
  EXPECT_EQ(player->PhysicTransform().LocalPosition().x, 0.0f);
  // Rays that never come down to the ground drag nothing either.
  camera.camera.Rotation = engine::Quaternion::Euler(-30.0f, -20.0f, 0.0f);
  pointer.MoveTo({900.0f, 1900.0f});
  Frames(2);
  EXPECT_EQ(player->PhysicTransform().LocalPosition().x, 0.0f);
}

}  // namespace
