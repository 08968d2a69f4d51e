// The carrier controls the level states use: taking the controls back, centring, freezing.

#include <gtest/gtest.h>

#include "cannon_fixture.h"
#include "level/cannon/character.h"
#include "level/cannon/player_carrier_controls.h"
#include "level/cannon/shoot_fever.h"

namespace {

using level::PlayerCarrierControls;
using level::test_support::CarrierFixture;

struct ControlsTest : ::testing::Test, CarrierFixture {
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
