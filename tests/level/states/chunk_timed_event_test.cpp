// A chunk element's loop runs only while its own chunk is played.

#include <gtest/gtest.h>

#include "engine/scene/game_object.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/states/chunk_timed_event.h"
#include "tests/level/states/states_fixture.h"

namespace level {
namespace {

// Counts the steps its loop takes, so a test can see not only whether the loop is running but
// whether it moved on.
class CountingEvent : public ChunkTimedEvent {
 public:
  int frames = 0;

 protected:
  engine::Routine ChunkLoop() override {
    while (true) {
      ++frames;
      // Hands control back until the next frame; without it the endless loop would never return.
      co_yield nullptr;
    }
  }
};

class ChunkTimedEventTest : public test_support::StatesFixture {};

// Both chunks use the same design, so only their identity tells them apart. Starting or completing
// the second one must leave the element of the first one as it was.
TEST_F(ChunkTimedEventTest, LoopRunsFromItsChunkStartToItsChunkWinOnly) {
  LevelGenerator& generator = MakeGenerator();
  generator.GenerateLevel({{"Plain"}, {"Plain"}}, false);
  LevelChunk* first = generator.LevelChunks()[0].get();
  LevelChunk* second = generator.LevelChunks()[1].get();
  ASSERT_TRUE(first->LDChunk() && second->LDChunk());
  // The parent matters: the element finds its chunk through the level-design chunk above it.
  engine::GameObject& go =
      loop.Scenes().CreateGameObject("Effector", &first->LDChunk()->GetTransform());
  CountingEvent& element = go.AddComponent<CountingEvent>();
  // The component was added by hand, so it is injected here, before the first frame runs.
  container.InjectGameObject(go);
  loop.RunFrames(1, test_support::kDt);

  dispatcher.TriggerOnStartChunk(second);
  loop.RunFrames(3, test_support::kDt);
  EXPECT_EQ(element.frames, 0) << "another chunk's start leaves it idle";

  dispatcher.TriggerOnStartChunk(first);
  loop.RunFrames(3, test_support::kDt);
  EXPECT_TRUE(element.IsLoopRunning());
  const int played = element.frames;
  EXPECT_GE(played, 3);

  dispatcher.TriggerOnCompletedChunk(second);
  EXPECT_TRUE(element.IsLoopRunning());
  dispatcher.TriggerOnCompletedChunk(first);
  loop.RunFrames(3, test_support::kDt);
  EXPECT_FALSE(element.IsLoopRunning());
  EXPECT_EQ(element.frames, played);

  // Started again, then ended by hand.
  dispatcher.TriggerOnStartChunk(first);
  element.EndLoop();
  loop.RunFrames(2, test_support::kDt);
  // The one extra step shows that the loop takes its first step as soon as the chunk starts,
  // before any frame is run and before EndLoop stops it.
  EXPECT_EQ(element.frames, played + 1);
  engine::Destroy(&go);  // before the fixture's dispatcher goes
  loop.RunFrames(1, test_support::kDt);
}

TEST_F(ChunkTimedEventTest, ElementOutsideAnyChunkSaysSoAndNeverRuns) {
  // Opened before the element exists, so the message about the missing chunk cannot be missed.
  engine::log::Capture capture;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Loose");
  CountingEvent& element = go.AddComponent<CountingEvent>();
  container.InjectGameObject(go);
  loop.RunFrames(1, test_support::kDt);
  EXPECT_TRUE(capture.Contains("no level-design chunk above it"));
  // Null is the tricky value: an element outside any chunk has no chunk to compare with either,
  // and the two must not count as a match.
  dispatcher.TriggerOnStartChunk(nullptr);
  loop.RunFrames(2, test_support::kDt);
  EXPECT_EQ(element.frames, 0);
  engine::Destroy(&go);
  loop.RunFrames(1, test_support::kDt);
}

}  // namespace
}  // namespace level
