/*
 * Checks that TimeScaleManager changes the clock's time scale, at once or through a tween, and
 * keeps the fixed physics step in proportion to it. Requests with a duration advance only as the
 * loop runs frames, because the fixture attaches the tween manager to it; those without one take
 * effect inside the call. Completion callbacks are counted to show which requests finished, were
 * replaced or were refused.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/anim/tween_manager.h"
#include "engine/log/log.h"
#include "engine/time/frame_loop.h"
#include "level/transit/time_scale_manager.h"

namespace {

constexpr float kStep = 0.02f;

struct TimeScaleTest : ::testing::Test {
  TimeScaleTest() {
    loop.GetTime().SetFixedDeltaTime(kStep);
    tweens.Attach(loop);
  }
  ~TimeScaleTest() override { tweens.Detach(); }
  float Scale() const { return loop.GetTime().TimeScale(); }
  float Step() const { return loop.GetTime().FixedDeltaTime(); }

  // The manager is built from the loop's clock and the tweens, so both are declared before it and
  // outlive it.
  engine::FrameLoop loop;
  engine::anim::TweenManager tweens;
  level::TimeScaleManager manager{loop.GetTime(), tweens};
};

TEST_F(TimeScaleTest, PhysicsStepFollowsTheScale) {
  manager.AnimateToTimeScale(0.2f, 0.0f);
  EXPECT_FLOAT_EQ(Scale(), 0.2f);
  // 0.02 × 0.2 = 0.004 s, and no frame has run in between.
  EXPECT_FLOAT_EQ(Step(), kStep / 5.0f);
  manager.AnimateToTimeScale(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(Step(), kStep);
  // Throughout a tween too, frame by frame.
  manager.AnimateToTimeScale(0.025f, 0.2f);
  // 12 × 0.02 = 0.24 s passes the 0.2 s tween, so the last frames also check the end value.
  for (int i = 0; i < 12; ++i) {
    loop.Frame(0.02f);
    EXPECT_FLOAT_EQ(Step(), kStep * Scale()) << "frame " << i;
  }
  EXPECT_NEAR(Scale(), 0.025f, 1e-6f);
}

TEST_F(TimeScaleTest, NewRequestStartsFromTheCurrentScaleAndDropsTheOldCompletion) {
  int firstDone = 0, secondDone = 0;
  manager.AnimateToTimeScale(0.025f, 0.2f, [&] { ++firstDone; });
  loop.RunFrames(5, 0.02f);  // halfway, on unscaled time
  const float midway = Scale();
  ASSERT_GT(midway, 0.025f);
  ASSERT_LT(midway, 1.0f);

  manager.AnimateToTimeScale(1.0f, 0.2f, [&] { ++secondDone; });
  // A tiny frame, so a wrong starting value would show as a jump rather than pass for progress.
  loop.Frame(0.0001f);
  EXPECT_NEAR(Scale(), midway, 0.01f);  // no jump back to 1 or to 0.025
  float previous = Scale();
  for (int i = 0; i < 15; ++i) {
    loop.Frame(0.02f);
    EXPECT_GE(Scale(), previous);
    previous = Scale();
  }
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
}

TEST_F(TimeScaleTest, FrozenLevelRunsNoPhysicsAndResumesWhenTheScaleReturns) {
  int steps = 0;
  loop.OnFixedStep.Add([&] { ++steps; });
  // 0.03 s holds one step of 0.02 s; the remainder has to survive the freeze.
  loop.Frame(0.03f);  // one step and 0.01 s owed
  ASSERT_EQ(steps, 1);
  manager.AnimateToTimeScale(0.0f, 0.0f);
  loop.RunFrames(100, 0.03f);
  EXPECT_EQ(steps, 1);
  manager.AnimateToTimeScale(1.0f, 0.0f);
  // The 0.01 s owed and this 0.01 s make one full step. Both clocks then stand at 0.04 s, the
  // frozen frames having added nothing.
  loop.Frame(0.01f);
  EXPECT_EQ(steps, 2);
  EXPECT_NEAR(loop.GetTime().FixedTime(), loop.GetTime().TimeSinceStart(), 1e-6);
}

TEST_F(TimeScaleTest, ImmediateChangeCompletesAtOnce) {
  int done = 0;
  manager.AnimateToTimeScale(0.5f, 0.3f, [&] { ADD_FAILURE() << "replaced tween completed"; });
  manager.AnimateToTimeScale(0.2f, 0.0f, [&] { ++done; });
  EXPECT_EQ(done, 1);
  EXPECT_FLOAT_EQ(Scale(), 0.2f);
  // 0.6 s, twice the replaced tween's length: had it lived on, the scale would have moved to 0.5.
  loop.RunFrames(30, 0.02f);
  EXPECT_FLOAT_EQ(Scale(), 0.2f);
}

TEST_F(TimeScaleTest, UnusableRequestsAreRefusedAndCallersStillResume) {
  engine::log::Capture log;
  int done = 0;
  manager.AnimateToTimeScale(0.5f, 0.0f);
  manager.AnimateToTimeScale(std::numeric_limits<float>::quiet_NaN(), 0.2f, [&] { ++done; });
  manager.AnimateToTimeScale(std::numeric_limits<float>::infinity(), 0.2f, [&] { ++done; });
  loop.RunFrames(20, 0.02f);
  EXPECT_EQ(done, 2);
  EXPECT_FLOAT_EQ(Scale(), 0.5f);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 2u);

  // A negative scale is held at 0, and a duration that is not a number counts as none: the
  // callback has run before any frame.
  manager.AnimateToTimeScale(-3.0f, std::numeric_limits<float>::quiet_NaN(), [&] { ++done; });
  EXPECT_EQ(done, 3);
  EXPECT_FLOAT_EQ(Scale(), 0.0f);
  EXPECT_FLOAT_EQ(Step(), 0.0f);
}

TEST(TimeScaleManagerCreation, MadeDuringAFreezeUsesTheFallbackStep) {
  engine::Time time;
  time.SetFixedDeltaTime(0.0f);
  engine::anim::TweenManager tweens;
  engine::log::Capture log;
  level::TimeScaleManager manager(time, tweens);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  // A base step of 0 would stay 0 at every scale and physics would never resume, so the fallback
  // is used instead.
  manager.AnimateToTimeScale(1.0f, 0.0f);
  EXPECT_FLOAT_EQ(time.FixedDeltaTime(), level::TimeScaleManager::kFallbackFixedDeltaTime);
}

}  // namespace
