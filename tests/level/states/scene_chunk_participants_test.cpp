// The game scene's parties of a chunk: the level input's first press and the line's crossing
// reach the chunk state, and a scene without opponents has nobody to fight.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "level/cannon/game_input.h"
#include "level/states/scene_chunk_participants.h"

namespace level {
namespace {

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
  input.OnPointerUp({1, 1});
  EXPECT_EQ(presses, 1);
  parties.SetPlayerInput(false);
  EXPECT_TRUE(input.IsDisabled);
  input.OnPointerDown({1, 1});
  EXPECT_EQ(presses, 1);

  line.onCrossed.Invoke();
  EXPECT_EQ(crossings, 1);
}

TEST(SceneChunkParticipants, SceneWithoutOpponentsWinsAtOnceAndSaysSoOnce) {
  engine::log::SetConsoleEnabled(false);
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

TEST(SceneChunkParticipants, InputDestroyedWithItsSceneIsNotTouched) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Input");
  go.AddComponent<GameInput>();
  auto parties = std::make_unique<SceneChunkParticipants>(&loop.Scenes(), nullptr);
  parties->SetPlayerInput(true);
  engine::Destroy(&go);
  loop.RunFrames(1, 1.0f / 60.0f);
  parties->SetPlayerInput(false);
  parties.reset();
}

}  // namespace
}  // namespace level
