// The carrier controls the level states use: taking the controls back, centring, freezing.

#include <gtest/gtest.h>

#include "cannon_fixture.h"
#include "level/cannon/character.h"
#include "level/cannon/player_carrier_controls.h"
#include "level/cannon/shoot_fever.h"

namespace {

using level::PlayerCarrierControls;
using level::test_support::CannonFixture;
using level::test_support::StraightCamera;

// The carrier with a hold-to-fire shot and a fever of four volleys.
struct Carrier : CannonFixture {
  Carrier() {
    engine::GameObject& root = loop.Scenes().CreateGameObject("Player");
    root.SetActive(false);
    player = &root.AddComponent<level::HumanPlayer>();
    player->SetGameInput(input);
    player->SetCameraManager(&camera);
    shot = &MakeShot(1, &root);
    shot->m_DefaultChargeSpeed = 4.0f;
    shot->GetGameObject().AddComponent<level::ShootInput_HoldToFire>();
    fever = &root.AddComponent<level::ShootFever>();
    fever->m_RequiredCharge = 1;  // four volleys
    fever->SetGameInput(input);
    player->SetShootFever(fever);
    player->SetDefaultShoot(shot);
    player->SetCrowdController(&crowd);
    root.SetActive(true);
  }
  int Fired(battle::UnitType type) const {
    int n = 0;
    for (const auto& u : crowd.units) n += u.type == type;
    return n;
  }

  StraightCamera camera;
  level::HumanPlayer* player = nullptr;
  level::Shoot* shot = nullptr;
  level::ShootFever* fever = nullptr;
};

struct ControlsTest : ::testing::Test, Carrier {
  PlayerCarrierControls controls{player, input};
};

TEST_F(ControlsTest, TakingTheControlsBackStopsAHeldCannonButKeepsAFullFever) {
  int presses = 0;
  controls.OnInputDown.Add([&] { ++presses; });
  controls.SetPlayerInput(true);
  pointer.Press({500, 500});
  Frames(12);  // held: four volleys of 0.25 s of charge fill the fever
  ASSERT_TRUE(fever->IsFeverFull());
  ASSERT_TRUE(shot->IsInputDown);
  EXPECT_EQ(presses, 1);

  controls.SetPlayerInput(false);
  EXPECT_FALSE(shot->IsInputDown) << "the release raised by disabling reached the shot";
  EXPECT_TRUE(shot->FreezeShot);
  EXPECT_TRUE(fever->IsFeverFull()) << "the fever ignored that release";
  EXPECT_EQ(Fired(battle::UnitType::GIANT), 0);

  controls.SetPlayerInput(true);
  EXPECT_FALSE(shot->FreezeShot);
  pointer.Release();  // the finger of the earlier touch no longer counts
  EXPECT_TRUE(fever->IsFeverFull());
  pointer.Press({500, 500});
  pointer.Release();
  EXPECT_EQ(Fired(battle::UnitType::GIANT), 1);
}

TEST_F(ControlsTest, CentringAndFreezingReachTheCarrierAndItsShot) {
  controls.SetCarrierCenter(true);
  EXPECT_TRUE(player->Center);
  controls.SetFreezeShot(true);
  EXPECT_TRUE(shot->FreezeShot);
  controls.ReInitializeCarrier();  // no spawner: the default shot stays current
  EXPECT_EQ(player->GetShoot(), shot);
}

}  // namespace
