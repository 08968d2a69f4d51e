// The game scene's parties of a chunk: the level input's first press and the line's crossing
// reach the chunk state, and a scene without opponents has nobody to fight.

#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "battle/bridge/i_crowd_controls.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "level/cannon/character.h"
#include "level/cannon/game_input.h"
#include "level/cannon/player_carrier_controls.h"
#include "level/states/scene_chunk_participants.h"

namespace level {
namespace {

// The presses come before the input is enabled, while it is enabled and after it is disabled, so
// the expected counts are 0, 1 and 1. The first press also shows that the relay starts closed:
// nothing has called SetPlayerInput by then.
TEST(SceneChunkParticipants, RelaysInputOnlyWhileEnabledAndTheLineAlways) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  battle::PlayerLineEvents line;
  GameInput& input = loop.Scenes().CreateGameObject("Input").AddComponent<GameInput>();
  SceneChunkParticipants parties(&loop.Scenes(), &line);
  int presses = 0, crossings = 0;
  parties.OnInputDown.Add([&] { ++presses; });
  parties.OnLineCrossed.Add([&] { ++crossings; });

  input.OnPointerDown({1, 1});
  EXPECT_EQ(presses, 0);
  parties.SetPlayerInput(true);
  EXPECT_FALSE(input.IsDisabled);
  input.OnPointerDown({1, 1});
  // Letting go makes the next press a new one, so a count that stays at 1 is due to the disabled
  // input and not to a pointer still held down.
  input.OnPointerUp({1, 1});
  EXPECT_EQ(presses, 1);
  parties.SetPlayerInput(false);
  EXPECT_TRUE(input.IsDisabled);
  input.OnPointerDown({1, 1});
  EXPECT_EQ(presses, 1);

  // The input is still switched off at this point, which is what shows that the crossing does not
  // depend on it.
  line.onCrossed.Invoke();
  EXPECT_EQ(crossings, 1);
}

// The victory callback has to run inside ActivateOpponents, since no frame is run here, and it has
// to run for each call: two calls give two wins but one log message. The null line events show
// that the parties can be built without a line.
TEST(SceneChunkParticipants, SceneWithoutOpponentsWinsAtOnceAndSaysSoOnce) {
  engine::log::SetConsoleEnabled(false);
  // The capture has to exist before the first ActivateOpponents, or the single message would be
  // gone before it could be counted.
  engine::log::Capture capture;
  engine::FrameLoop loop;
  SceneChunkParticipants parties(&loop.Scenes(), nullptr);
  int won = 0;
  parties.ActivateOpponents({}, [&] { ++won; }, false);
  parties.ActivateOpponents({}, [&] { ++won; }, false);
  EXPECT_EQ(won, 2);
  EXPECT_FALSE(parties.AnyOpponentActive());
  EXPECT_EQ(capture.Count("no opponent controller"), 1u);
}

// There is nothing to expect after the destruction: the test passes if neither SetPlayerInput nor
// the destructor touches the destroyed component.
TEST(SceneChunkParticipants, InputDestroyedWithItsSceneIsNotTouched) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Input");
  go.AddComponent<GameInput>();
  // Held by pointer so that the parties can be destroyed inside the test, after the input they had
  // switched on.
  auto parties = std::make_unique<SceneChunkParticipants>(&loop.Scenes(), nullptr);
  parties->SetPlayerInput(true);
  engine::Destroy(&go);
  // A frame runs between the destroy and the next call, so a destruction put off to the end of a
  // frame has happened as well.
  loop.RunFrames(1, 1.0f / 60.0f);
  parties->SetPlayerInput(false);
  parties.reset();
}

// The carrier is reached through the current scene's carrier controls: handing the controls
// back makes it ignore input as well as switching the level input off, and with no game scene
// the carrier operations do nothing.
TEST(SceneChunkParticipants, CarrierOperationsGoThroughTheCurrentCarrierControls) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  GameInput& input = loop.Scenes().CreateGameObject("Input").AddComponent<GameInput>();
  HumanPlayer& player = loop.Scenes().CreateGameObject("Player").AddComponent<HumanPlayer>();
  auto controls = std::make_unique<PlayerCarrierControls>(&player, &input);
  // The lambda reads the local pointer at each call, so after the reset below it returns null.
  // Parties that remembered the first result would use destroyed controls.
  SceneChunkParticipants parties(&loop.Scenes(), nullptr, [&] { return controls.get(); });

  parties.SetCarrierCenter(true);
  EXPECT_TRUE(player.Center);
  parties.SetPlayerInput(false);
  EXPECT_TRUE(player.IgnoreInput());
  EXPECT_TRUE(input.IsDisabled);
  parties.SetPlayerInput(true);
  EXPECT_FALSE(player.IgnoreInput());
  EXPECT_FALSE(input.IsDisabled);
  parties.SetCarrierCenter(false);
  EXPECT_FALSE(player.Center);

  controls.reset();  // the game scene is gone
  parties.SetCarrierCenter(true);
  parties.ReInitializeCarrier();
  parties.SetFreezeShot(true);
  // Center was already false before the controls went, so the SetCarrierCenter(true) above would
  // show here if it had still reached the player.
  EXPECT_FALSE(player.Center);
  parties.SetPlayerInput(false);
  EXPECT_TRUE(input.IsDisabled) << "the level input is still switched without the controls";
}

// Being both a component and an ICrowdControls, it can sit on a scene object and be reached
// through the interface. The fields start at values that the calls under test change: no clears,
// theatrics on, an empty mode.
struct FakeCrowd : engine::Component, battle::ICrowdControls {
  explicit FakeCrowd(int team) : team(team) {}
  int CrowdTeamId() const override { return team; }
  void ClearUnits() override { ++cleared; }
  void SetDeathTheatrics(bool enabled) override { theatrics = enabled; }
  void SetNormalGameMode() override { mode = "normal"; }
  void SetAIGameMode() override { mode = "ai"; }
  void SetBonusLevelMode() override { mode = "bonus"; }
  int team;
  int cleared = 0;
  bool theatrics = true;
  std::string mode;
};

// Team 0 is the player's crowd, 1 the main opponent's and 2 another faction's. Clearing and the
// mode stop at team 0, while the death effects reach 0 and 1.
TEST(SceneChunkParticipants, CrowdOperationsReachThePlayersCrowdAndDeathEffectsBothSides) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  SceneChunkParticipants parties(&loop.Scenes(), nullptr);
  // The crowds are added only after this call, so finding none here must not keep later calls from
  // finding them.
  parties.ClearPlayerUnits();  // no crowd in the scene: nothing to reach
  FakeCrowd& player = loop.Scenes().CreateGameObject("PlayerCrowd").AddComponent<FakeCrowd>(0);
  FakeCrowd& enemy = loop.Scenes().CreateGameObject("EnemyCrowd").AddComponent<FakeCrowd>(1);
  FakeCrowd& faction = loop.Scenes().CreateGameObject("Faction").AddComponent<FakeCrowd>(2);

  parties.ClearPlayerUnits();
  EXPECT_EQ(player.cleared, 1);
  EXPECT_EQ(enemy.cleared + faction.cleared, 0);

  struct Case {
    PlayerCrowdMode mode;
    const char* expected;
  };
  // Each mode differs from the one before it, so a call that did nothing would leave the old text
  // and fail the comparison.
  for (const Case& c : {Case{PlayerCrowdMode::BonusLevel, "bonus"},
                        Case{PlayerCrowdMode::AIGame, "ai"}, Case{PlayerCrowdMode::Normal, "normal"}}) {
    parties.SetPlayerCrowdMode(c.mode);
    EXPECT_EQ(player.mode, c.expected);
  }
  EXPECT_TRUE(enemy.mode.empty());

  parties.SetDeathTheatrics(false);
  EXPECT_FALSE(player.theatrics);
  EXPECT_FALSE(enemy.theatrics);
  EXPECT_TRUE(faction.theatrics) << "only the main opponent's crowd follows the player's";
}

}  // namespace
}  // namespace level
