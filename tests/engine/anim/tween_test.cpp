/*
 * Checks easing functions, the tween manager and animation curves by moving time in chosen steps
 * and comparing values and callback order. A tween reads its start through a getter, writes
 * through a setter and is owned by the manager, so most tests tween local variables captured by
 * reference. Those variables must outlive the last update that touches them. Scaled, unscaled and
 * fixed tweens take their steps from the same Time object, which has to begin a frame before the
 * manager is updated.
 */
#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/anim/animation_curve.h"
#include "engine/anim/ease.h"
#include "engine/anim/tween_manager.h"
#include "engine/log/log.h"
#include "engine/math/vector.h"
#include "engine/time/time.h"
#include "engine/ui/color.h"

namespace {

using engine::anim::Ease;
using engine::anim::LoopType;
using engine::anim::TweenManager;

TEST(Ease, EveryCurveStartsAtZeroAndEndsAtOne) {
  // The loop counts on the enum's values running without gaps from 0 to InOutFlash. An ease added
  // after that one would not be checked here.
  for (int i = 0; i <= static_cast<int>(Ease::InOutFlash); ++i) {
    const Ease e = static_cast<Ease>(i);
    SCOPED_TRACE(std::string(engine::anim::EaseName(e)));
    EXPECT_NEAR(engine::anim::Evaluate(e, 0.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::anim::Evaluate(e, 1.0f), 1.0f, 1e-4f);
    // Outside the range the curve is clamped.
    EXPECT_NEAR(engine::anim::Evaluate(e, -3.0f), 0.0f, 1e-4f);
    EXPECT_NEAR(engine::anim::Evaluate(e, 7.0f), 1.0f, 1e-4f);
    Ease parsed = Ease::Linear;
    ASSERT_TRUE(engine::anim::ParseEase(engine::anim::EaseName(e), parsed));
    EXPECT_EQ(parsed, e);
  }
  // A failed parse leaves the output as it was, so a caller can put its default there first.
  Ease untouched = Ease::OutBack;
  EXPECT_FALSE(engine::anim::ParseEase("NoSuchEase", untouched));
  EXPECT_EQ(untouched, Ease::OutBack);
}

TEST(Ease, MidpointsAndOvershoots) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  } cases[] = {
      {Ease::Linear, 0.5f, 0.5f},
      {Ease::InQuad, 0.5f, 0.25f},
      {Ease::OutQuad, 0.5f, 0.75f},
      {Ease::InOutQuad, 0.25f, 0.125f},
      {Ease::InCubic, 0.5f, 0.125f},
      {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InSine, 0.5f, 0.29289f},
      {Ease::OutSine, 0.5f, 0.70711f},
      {Ease::InOutSine, 0.5f, 0.5f},
      {Ease::InOutBack, 0.5f, 0.5f},
      {Ease::OutBounce, 1.0f / 2.75f, 1.0f},
  };
  // The values follow from the formulas: InOutQuad at 0.25 is 2 * 0.0625 = 0.125, InSine at 0.5 is
  // 1 - cos(45 degrees) = 0.29289, and OutBounce first touches 1 at 1 / 2.75, where 7.5625 * t * t
  // is exactly 1.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(engine::anim::EaseName(c.ease)));
    EXPECT_NEAR(engine::anim::Evaluate(c.ease, c.t), c.expected, 1e-4f);
  }
  // Back curves leave the range: out-back passes 1, in-back dips below 0.
  EXPECT_GT(engine::anim::Evaluate(Ease::OutBack, 0.6f), 1.0f);
  // Code that uses these eases must not expect a result between 0 and 1. Only the input is
  // clamped.
  EXPECT_LT(engine::anim::Evaluate(Ease::InBack, 0.3f), 0.0f);
  EXPECT_GT(engine::anim::Evaluate(Ease::OutElastic, 0.1f), 1.0f);
  // Flashes: three runs end at 1, two end back at 0, and each peak reaches 1.
  EXPECT_NEAR(engine::anim::Evaluate(Ease::Flash, 1.0f, 3.0f), 1.0f, 1e-5f);
  EXPECT_NEAR(engine::anim::Evaluate(Ease::Flash, 1.0f, 2.0f), 0.0f, 1e-5f);
  EXPECT_NEAR(engine::anim::Evaluate(Ease::Flash, 0.5f, 2.0f), 1.0f, 1e-5f);
}

class TweenTest : public ::testing::Test {
 protected:
  // One frame of dt real seconds at the current time scale.
  void Frame(float dt) {
    // BeginFrame sets the deltas that Update reads, so the order matters: the other way round,
    // each step would use the previous frame's time.
    time.BeginFrame(dt);
    tweens.Update(time);
  }
  engine::Time time;
  TweenManager tweens;
};

TEST_F(TweenTest, FloatTweenFollowsItsEaseAndCompletesOnce) {
  float v = 2.0f;
  int completes = 0;
  // A handle can still be asked after the tween has finished and been removed, which is why it is
  // kept here and not the reference the builder calls return.
  engine::anim::TweenHandle h =
      tweens.To<float>([&] { return v; }, [&](float x) { v = x; }, 10.0f, 1.0f)
          .SetEase(Ease::Linear)
          .OnComplete([&] { ++completes; });
  Frame(0.25f);
  // A quarter of the way from 2 to 10 is 2 + 8 * 0.25 = 4.
  EXPECT_FLOAT_EQ(v, 4.0f);  // start read when the tween starts
  Frame(0.5f);
  EXPECT_FLOAT_EQ(v, 8.0f);
  EXPECT_TRUE(h.IsActive());
  // The total is now 1.25 s for a tween of 1 s. The surplus is cut off, so the value lands on 10
  // and does not pass it.
  Frame(0.5f);
  EXPECT_FLOAT_EQ(v, 10.0f);
  EXPECT_EQ(completes, 1);
  EXPECT_FALSE(h.IsActive());
  Frame(0.5f);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, UnscaledTweensRunAtTimeScaleZeroScaledOnesWait) {
  float scaled = 0.0f;
  float unscaled = 0.0f;
  engine::Vector2 pos{0.0f, 0.0f};
  tweens.To<float>([&] { return scaled; }, [&](float x) { scaled = x; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear);
  tweens.To<float>([&] { return unscaled; }, [&](float x) { unscaled = x; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  tweens
      .To<engine::Vector2>([&] { return pos; }, [&](const engine::Vector2& p) { pos = p; },
                           {10.0f, -10.0f}, 1.0f)
      .SetEase(Ease::Linear)
      .SetUpdate(true);
  time.SetTimeScale(0.0f);
  Frame(0.5f);
  EXPECT_FLOAT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.5f);
  EXPECT_FLOAT_EQ(pos.x, 5.0f);
  EXPECT_FLOAT_EQ(pos.y, -5.0f);
  time.SetTimeScale(0.5f);
  // Both kinds get the same frame of 0.5 s. At a scale of 0.5 the scaled tween moves by 0.25,
  // while the unscaled one adds the full 0.5 and is done.
  Frame(0.5f);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(unscaled, 1.0f);
}

TEST_F(TweenTest, FixedTweensAdvanceOnlyInFixedSteps) {
  float v = 0.0f;
  tweens.To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f)
      .SetEase(Ease::Linear)
      .SetUpdate(engine::anim::UpdateType::Fixed);
  // A normal update passes over fixed tweens, however long the frame is. The step of 0.02 s below
  // moves this one by 0.02 / 0.1 = 0.2.
  Frame(0.5f);
  EXPECT_FLOAT_EQ(v, 0.0f);
  time.SetFixedDeltaTime(0.02f);
  tweens.FixedUpdate(time);
  EXPECT_NEAR(v, 0.2f, 1e-5f);
}

TEST_F(TweenTest, KillWithAndWithoutCompletion) {
  engine::Color c{1.0f, 1.0f, 1.0f, 1.0f};
  float other = 0.0f;
  int completes = 0;
  int kills = 0;
  // The target is just an address by which tweens are grouped and found again. Its value plays no
  // part.
  int target = 0;
  tweens
      .To<engine::Color>([&] { return c; }, [&](const engine::Color& x) { c = x; },
                         engine::Color::Clear(), 1.0f)
      .SetTarget(&target)
      .OnComplete([&] { ++completes; })
      .OnKill([&] { ++kills; });
  auto& second = tweens.To<float>([&] { return other; }, [&](float x) { other = x; }, 5.0f, 1.0f);
  second.SetTarget(&target).OnComplete([&] { ++completes; });
  // Both tweens have started and are partly done, so the two ways to kill them leave clearly
  // different values behind.
  Frame(0.1f);
  EXPECT_TRUE(tweens.IsTweening(&target));

  // Without completion: values stay where they are, no OnComplete.
  engine::anim::TweenHandle h = second;
  h.Kill();
  EXPECT_EQ(completes, 0);
  EXPECT_LT(other, 5.0f);
  EXPECT_FALSE(h.IsActive());

  // With completion (by target): the end value and OnComplete at once, then OnKill.
  EXPECT_EQ(tweens.Kill(&target, true), 1);
  EXPECT_EQ(c, engine::Color::Clear());
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(kills, 1);
  EXPECT_FALSE(tweens.IsTweening(&target));
  Frame(1.0f);
  // The count is still 1 after a further second, so a tween completed by force does not complete
  // again when its time would have been up.
  EXPECT_EQ(completes, 1);
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
  float restart = 0.0f;
  float yoyo = 0.0f;
  float forever = 0.0f;
  int steps = 0;
  int done = 0;
  tweens.To<float>([&] { return restart; }, [&](float x) { restart = x; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Restart)
      .OnStepComplete([&] { ++steps; })
      .OnComplete([&] { ++done; });
  tweens.To<float>([&] { return yoyo; }, [&](float x) { yoyo = x; }, 1.0f, 1.0f)
      .SetEase(Ease::Linear)
      .SetLoops(2, LoopType::Yoyo);
  engine::anim::TweenHandle inf =
      tweens.To<float>([&] { return forever; }, [&](float x) { forever = x; }, 1.0f, 1.0f)
          .SetEase(Ease::Linear)
          .SetLoops(-1, LoopType::Yoyo);
  // Both are 0.25 into their second loop. The restarting one counts up from 0 again, while the
  // yoyo comes back from 1 and stands at 1 - 0.25 = 0.75.
  Frame(1.25f);
  EXPECT_FLOAT_EQ(restart, 0.25f);
  EXPECT_FLOAT_EQ(yoyo, 0.75f);
  EXPECT_EQ(steps, 1);
  EXPECT_EQ(done, 0);
  Frame(1.0f);
  EXPECT_FLOAT_EQ(restart, 1.0f);
  // A yoyo with an even number of loops ends where it started, so 0 is its completed value here
  // and not the 1 it was given.
  EXPECT_FLOAT_EQ(yoyo, 0.0f);
  EXPECT_EQ(steps, 1);  // the last loop completes the tween instead
  EXPECT_EQ(done, 1);
  // One long step passes a hundred loops, and a tween with a loop count of -1 is still running
  // after it.
  Frame(100.0f);
  EXPECT_TRUE(inf.IsActive());
  // A forever yoyo completed by force ends on its end value.
  inf.Kill(true);
  EXPECT_FLOAT_EQ(forever, 1.0f);
}

TEST_F(TweenTest, SequenceRunsAppendJoinInsertIntervalsAndCallbacksInOrder) {
  std::vector<std::string> log;
  float a = 0.0f;
  float b = 0.0f;
  float c = 0.0f;
  auto& seq = tweens.CreateSequence();
  auto& ta = tweens.To<float>([&] { return a; }, [&](float x) { a = x; }, 1.0f, 1.0f);
  ta.SetEase(Ease::Linear).OnComplete([&] { log.push_back("a"); });
  auto& tb = tweens.To<float>([&] { return b; }, [&](float x) { b = x; }, 1.0f, 0.5f);
  tb.SetEase(Ease::Linear).OnComplete([&] { log.push_back("b"); });
  auto& tc = tweens.To<float>([&] { return c; }, [&](float x) { c = x; }, 1.0f, 1.0f);
  tc.SetEase(Ease::Linear).OnStart([&] { log.push_back("c-start"); });
  // Append puts a child at the current end and Join starts one together with the child appended
  // last, so b does not lengthen the sequence. The total is 1 + 0.5 + 1 = 2.5. InsertCallback
  // takes an absolute time, so its place in the chain does not matter.
  seq.Append(ta)                                           // 0..1
      .Join(tb)                                            // 0..0.5
      .AppendInterval(0.5f)                                // 1..1.5
      .AppendCallback([&] { log.push_back("callback"); })  // 1.5
      .Append(tc)                                          // 1.5..2.5
      .InsertCallback(0.25f, [&] { log.push_back("early"); })
      .OnComplete([&] { log.push_back("sequence"); });
  EXPECT_FLOAT_EQ(seq.Duration(), 2.5f);
  // Adding a tween takes it out of the manager's own list. Were it left there, it would be
  // advanced twice in a frame.
  EXPECT_EQ(tweens.ActiveCount(), 1u);  // children belong to the sequence

  Frame(0.3f);
  EXPECT_EQ(log, (std::vector<std::string>{"early"}));
  EXPECT_FLOAT_EQ(a, 0.3f);
  // Children keep their own durations: at 0.3 s, b has done 0.3 / 0.5 = 0.6 of its way while a has
  // done 0.3.
  EXPECT_FLOAT_EQ(b, 0.6f);
  Frame(0.3f);
  EXPECT_EQ(log, (std::vector<std::string>{"early", "b"}));
  Frame(0.9f);  // 1.5: a done, callback, c starts
  // One step passes the end of a at 1.0 and two things at 1.5. Entries at the same time run in the
  // order they were added, so the callback comes before c starts.
  EXPECT_EQ(log, (std::vector<std::string>{"early", "b", "a", "callback", "c-start"}));
  EXPECT_FLOAT_EQ(c, 0.0f);
  Frame(0.5f);
  EXPECT_FLOAT_EQ(c, 0.5f);
  Frame(1.0f);
  EXPECT_EQ(log.back(), "sequence");
  EXPECT_FLOAT_EQ(c, 1.0f);
  EXPECT_EQ(tweens.ActiveCount(), 0u);
}

TEST_F(TweenTest, RestartLoopedSequenceReplaysItsChildrenFromTheirStart) {
  float v = 0.0f;
  int callbacks = 0;
  auto& seq = tweens.CreateSequence();
  seq.Append(tweens.To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 1.0f)
                 .SetEase(Ease::Linear))
      .AppendCallback([&] { ++callbacks; })
      .SetLoops(3);
  Frame(1.5f);
  // The second loop starts at 0 again. Had the child read its start anew from v, which stood at 1
  // when the first loop ended, the value here would be 1 and not 0.5.
  EXPECT_FLOAT_EQ(v, 0.5f);
  EXPECT_EQ(callbacks, 1);
  Frame(1.0f);
  EXPECT_EQ(callbacks, 2);
  // The total of 7.5 s is far past the three loops. The callback runs once for the loop that was
  // left, and the surplus starts no fourth one.
  Frame(5.0f);
  EXPECT_EQ(callbacks, 3);
  EXPECT_FLOAT_EQ(v, 1.0f);
}

TEST_F(TweenTest, KillingASequenceWithCompletionRunsWhatIsLeft) {
  float v = 0.0f;
  std::vector<std::string> log;
  auto& seq = tweens.CreateSequence();
  engine::anim::TweenHandle child =
      tweens.To<float>([&] { return v; }, [&](float x) { v = x; }, 3.0f, 1.0f);
  // The handle was taken before the tween moved into the sequence and still follows it there. It
  // turns inactive when the sequence is killed.
  seq.Append(*child.Get()).AppendCallback([&] { log.push_back("cb"); });
  seq.OnComplete([&] { log.push_back("done"); });
  Frame(0.1f);
  // Only 0.1 s has passed. Completing by force puts the child on its end value, runs the callback
  // that was still ahead and then reports the sequence as done, in the same order as normal play.
  seq.Kill(true);
  EXPECT_FLOAT_EQ(v, 3.0f);
  EXPECT_EQ(log, (std::vector<std::string>{"cb", "done"}));
  EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenTest, DelaysDelayedCallsAndVirtualFloats) {
  std::vector<float> seen;
  int called = 0;
  tweens.VirtualFloat(10.0f, 20.0f, 1.0f, [&](float x) { seen.push_back(x); })
      .SetEase(Ease::Linear)
      .SetDelay(0.5f);
  tweens.DelayedCall(1.0f, [&] { ++called; });  // unscaled by default
  time.SetTimeScale(0.0f);
  Frame(0.6f);
  // The time scale is 0, so the virtual float's delay has not moved. The delayed call, being
  // unscaled, has already used 0.6 s of its 1 s.
  EXPECT_TRUE(seen.empty());
  EXPECT_EQ(called, 0);
  time.SetTimeScale(1.0f);
  // The virtual float spends 0.5 s on its delay and 0.25 s on its way, which gives 10 + 10 * 0.25
  // = 12.5. The delayed call stands at 1.35 s. A single recorded value shows that the setter is
  // not called while the delay runs.
  Frame(0.75f);  // 0.25 into the virtual float; the delayed call is due
  ASSERT_EQ(seen.size(), 1u);
  EXPECT_FLOAT_EQ(seen[0], 12.5f);
  EXPECT_EQ(called, 1);
}

TEST_F(TweenTest, PunchAndShakeReturnToTheirStart) {
  engine::Vector3 scale{1.0f, 1.0f, 1.0f};
  float maxX = 0.0f;
  tweens.Punch<engine::Vector3>([&] { return scale; },
                                [&](const engine::Vector3& s) {
                                  scale = s;
                                  maxX = std::max(maxX, s.x);
                                },
                                {0.5f, 0.5f, 0.0f}, 1.0f, 1, 0.0f);
  Frame(0.5f);
  EXPECT_NEAR(scale.x, 1.5f, 1e-4f);  // one vibration peaks at the full punch in the middle
  EXPECT_FLOAT_EQ(scale.z, 1.0f);
  Frame(0.6f);
  // The comparison is exact: the end puts the start value itself back, so rounding from the steps
  // in between leaves no drift in the scale.
  EXPECT_EQ(scale, (engine::Vector3{1.0f, 1.0f, 1.0f}));

  engine::Vector2 pos{3.0f, 4.0f};
  bool moved = false;
  tweens.Shake<engine::Vector2>([&] { return pos; },
                                [&](const engine::Vector2& p) {
                                  pos = p;
                                  // Without this flag, a shake that moved nothing would pass the
                                  // check on the final position as well.
                                  moved = moved || !(p == engine::Vector2{3.0f, 4.0f});
                                },
                                {1.0f, 1.0f}, 1.0f, 10,
                                [](const engine::Vector2& s, float r1, float r2, float) {
                                  // The caller decides how the two random factors apply to its
                                  // type. Here each axis gets its own factor, scaled by that
                                  // axis's strength.
                                  return engine::Vector2{s.x * r1, s.y * r2};
                                });
  // Twelve steps of 0.1 s make 1.2 s, which is safely past the duration of 1 s despite rounding.
  for (int i = 0; i < 12; ++i) Frame(0.1f);
  EXPECT_TRUE(moved);
  EXPECT_EQ(pos, (engine::Vector2{3.0f, 4.0f}));
}

TEST_F(TweenTest, CallbacksMayKillAndCreateTweensAndThrowingOnesAreLogged) {
  engine::log::Capture capture;
  float v = 0.0f;
  int later = 0;
  int target = 0;
  // The callback runs in the middle of an update and changes the manager's set of tweens by
  // killing one and adding one. The throw comes last, so both changes are made before the
  // exception is caught and logged.
  tweens.To<float>([&] { return v; }, [&](float x) { v = x; }, 1.0f, 0.1f).OnComplete([&] {
    tweens.Kill(&target);
    tweens.DelayedCall(0.0f, [&] { ++later; });
    throw std::runtime_error("boom");
  });
  float w = 0.0f;
  tweens.To<float>([&] { return w; }, [&](float x) { w = x; }, 1.0f, 1.0f).SetTarget(&target);
  Frame(0.2f);
  EXPECT_TRUE(capture.Contains("boom"));
  EXPECT_FALSE(tweens.IsTweening(&target));
  EXPECT_EQ(later, 0);  // made during the step: runs from the next one
  Frame(0.1f);
  EXPECT_EQ(later, 1);
}

}  // namespace

namespace {

TEST(AnimationCurve, HermiteSegmentsClampAndStepKeys) {
  using engine::anim::AnimationCurve;
  const AnimationCurve linear = AnimationCurve::Linear(0, 0, 2, 4);
  const AnimationCurve ease = AnimationCurve::EaseInOut(0, 0, 2, 1);
  struct Case {
    const AnimationCurve* curve;
    float t;
    float expected;
  } cases[] = {
      {&linear, 1.0f, 2.0f}, {&linear, -1.0f, 0.0f},  {&linear, 5.0f, 4.0f},
      {&ease, 1.0f, 0.5f},   {&ease, 0.5f, 0.15625f},
  };
  // The linear curve has a slope of 2, and times outside its keys give the nearest key's value.
  // The ease has flat ends: at 0.5 of 2 the fraction is 0.25, and 3 * 0.0625 - 2 * 0.015625 =
  // 0.15625.
  for (const Case& c : cases) EXPECT_NEAR(c.curve->Evaluate(c.t), c.expected, 1e-5f) << c.t;
  EXPECT_FLOAT_EQ(ease.EndTime(), 2.0f);
  EXPECT_FLOAT_EQ(AnimationCurve().Evaluate(3.0f), 0.0f);
  // NaN compares false with any key time, so a search for the surrounding keys cannot place it.
  // The curve answers 0 and does not pass the NaN on to whatever it drives.
  EXPECT_FLOAT_EQ(linear.Evaluate(std::numeric_limits<float>::quiet_NaN()), 0.0f);

  std::string error;
  auto parsed = AnimationCurve::FromJson(
      nlohmann::json::parse(R"([[0, 1], [1, 3, "inf", 0], [0.5, 2]])"), error);
  EXPECT_FALSE(parsed) << "a string tangent is refused";
  parsed = AnimationCurve::FromJson(nlohmann::json::parse(R"([[1, 3], [0, 1]])"), error);
  ASSERT_TRUE(parsed) << error;
  EXPECT_FLOAT_EQ(parsed->Keys().front().time, 0.0f);  // sorted by time
  // A curve can shape a tween.
  engine::Time time;
  TweenManager tweens;
  float v = 0.0f;
  // A custom ease gets the tween's progress from 0 to 1, not seconds, so it is stretched by 2 to
  // cover the curve's keys from 0 to 2. After 1 s of 2 the progress is 0.5, the curve is read at
  // 1.0 and gives 0.5, and v becomes 5. The lambda captures the curve by value, so the tween has
  // its own copy.
  tweens.To<float>([&] { return v; }, [&](float x) { v = x; }, 10.0f, 2.0f)
      .SetEase([ease](float t) { return ease.Evaluate(t * 2.0f); });
  time.BeginFrame(1.0f);
  tweens.Update(time);
  EXPECT_NEAR(v, 5.0f, 1e-4f);
}

}  // namespace
