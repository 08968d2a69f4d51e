#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "cannon_fixture.h"
#include "engine/di/container.h"
#include "game/progress/game_events_dispatcher.h"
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

}  // namespace
