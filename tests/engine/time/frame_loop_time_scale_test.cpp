#include <gtest/gtest.h>

#include "engine/time/frame_loop.h"

namespace {

// The game freezes by setting the time scale to 0 and the fixed delta in proportion (0 too);
// nothing it owed before may be lost, so the physics clock keeps pace with the game clock.
TEST(FrameLoopTimeScale, FreezeRunsNoStepAndResumesWhereItStood) {
  engine::FrameLoop loop;
  engine::Time& time = loop.GetTime();
  time.SetFixedDeltaTime(0.02f);
  int steps = 0;
  loop.OnFixedStep.Add([&] { ++steps; });

  loop.Frame(0.03f);  // one step, 0.01 s owed
  EXPECT_EQ(steps, 1);

  time.SetTimeScale(0.0f);
  time.SetFixedDeltaTime(0.0f);
  loop.RunFrames(50, 0.03f);
  EXPECT_EQ(steps, 1);
  EXPECT_NEAR(time.FixedTime(), 0.02, 1e-6);

  time.SetTimeScale(1.0f);
  time.SetFixedDeltaTime(0.02f);
  loop.Frame(0.01f);  // the owed 0.01 s and this 0.01 s make the second step
  EXPECT_EQ(steps, 2);
  EXPECT_NEAR(time.FixedTime(), time.TimeSinceStart(), 1e-6);
}

TEST(FrameLoopTimeScale, FreezeWithTheStepKeptAlsoOwesNothing) {
  engine::FrameLoop loop;
  engine::Time& time = loop.GetTime();
  time.SetFixedDeltaTime(0.02f);
  int steps = 0;
  loop.OnFixedStep.Add([&] { ++steps; });
  loop.Frame(0.03f);
  time.SetTimeScale(0.0f);
  loop.RunFrames(50, 0.03f);
  time.SetTimeScale(1.0f);
  loop.Frame(0.01f);
  EXPECT_EQ(steps, 2);
}

}  // namespace
