/*
 * Runs a scripted player against a real carrier and judges it by results: where the carrier
 * stands, what was fired and how many touches were made. The target callback tells the bot where
 * to aim, its hand turns that into touches on the shared pointer, and the carrier answers as
 * frames run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include "autoplay/hand.h"
#include "autoplay/level_player.h"
#include "engine/ui/ui_system.h"
#include "level/cannon/cannon_fixture.h"
#include "level/cannon/character.h"
#include "level/cannon/shoot_fever.h"

namespace {

using engine::Vector3;
using autoplay::LevelPlayer;
using level::test_support::CarrierFixture;

// CarrierFixture is a base, so its loop and pointer exist before the ui and hand members that use
// them.
struct LevelPlayerTest : ::testing::Test, CarrierFixture {
  LevelPlayerTest() {
    player->m_MovementSpeed = 4.0f;
    bot = &loop.Scenes().CreateGameObject("Bot").AddComponent<LevelPlayer>();
    // The callback reads the member each time it is called, so a test can move or clear the target
    // mid-run.
    bot->SetDependencies(&hand, input, player, [this](Vector3) { return target; });
  }
  float X() const { return player->PhysicTransform().LocalPosition().x; }

  // The hand's touches take the device road: the UI first, then the level's pointer.
  engine::ui::UISystem ui{loop.Scenes()};
  autoplay::Hand hand{ui, &pointer};
  LevelPlayer* bot = nullptr;
  std::optional<Vector3> target = Vector3{1.5f, 0, 30};
};

TEST_F(LevelPlayerTest, ItDragsTheCarrierOntoTheTargetHoldsToFireAndLetsTheFeverGo) {
  Frames(40);  // 5 s
  EXPECT_NEAR(X(), 1.5f, bot->m_Tolerance + 0.01f);
  EXPECT_GT(Fired(battle::UnitType::NORMAL), 10);
  EXPECT_GE(Fired(battle::UnitType::GIANT), 1) << "the fever shot left on a lift";
  EXPECT_GE(bot->Touches(), 2);

  target = Vector3{-1.0f, 0, 30};
  Frames(40);
  EXPECT_NEAR(X(), -1.0f, bot->m_Tolerance + 0.01f);
}

TEST_F(LevelPlayerTest, ItWaitsForControlAndOnlyTapsOnceWhenLosing) {
  input->Disable();
  Frames(8);
  EXPECT_EQ(bot->Touches(), 0);
  EXPECT_TRUE(crowd.units.empty());

  input->Enable();
  bot->SetMode(LevelPlayer::Mode::Lose);
  Frames(4);
  EXPECT_EQ(bot->Touches(), 1) << "one tap wakes the chunk";
  EXPECT_FALSE(pointer.IsDown());
  const std::size_t afterTap = crowd.units.size();
  // At 0.125 s a frame (40 frames are 5 s), this is 7.5 s without another touch or shot.
  Frames(60);
  EXPECT_EQ(bot->Touches(), 1);
  EXPECT_EQ(crowd.units.size(), afterTap) << "a losing player stops firing";
  // The target is still at 1.5, so staying at exactly 0 shows the tap did not drag.
  EXPECT_EQ(X(), 0.0f);
  // The input given back (the next chunk): one more tap.
  input->Disable();
  Frames(1);
  input->Enable();
  Frames(2);
  EXPECT_EQ(bot->Touches(), 2);

  // Control taken away mid-drag: the finger is lifted, and the cannon stops.
  bot->SetMode(LevelPlayer::Mode::Win);
  Frames(2);
  // Without a finger down here, the lift checked below would prove nothing.
  ASSERT_TRUE(pointer.IsDown());
  input->Disable();
  Frames(1);
  EXPECT_FALSE(pointer.IsDown());
}

TEST_F(LevelPlayerTest, WithNoTargetItHoldsStillAndFires) {
  target.reset();
  Frames(16);
  EXPECT_EQ(X(), 0.0f);
  EXPECT_GT(Fired(battle::UnitType::NORMAL), 3);
}

}  // namespace

