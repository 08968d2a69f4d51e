#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "level/lane/move_on_spline.h"

namespace level {
namespace {

constexpr float kDt = 0.02f;

class MoveOnSplineTest : public ::testing::Test {
 protected:
  // A part at (0, 0, 10) on a path 8 long along x: from x = -4 to x = 4.
  MoveOnSpline& Make(nlohmann::json fields) {
    engine::GameObject& go = loop.Scenes().CreateGameObject("Mover");
    go.SetActive(false);
    go.GetTransform().SetPosition({0.0f, 0.0f, 10.0f});
    auto& mover = go.AddComponent<MoveOnSpline>();
    fields["m_Points"] = {{-4, 0, 0}, {0, 0, 0}, {4, 0, 0}};
    mover.Load(fields);
    go.SetActive(true);
    return mover;
  }
  float X(const MoveOnSpline& m) const { return m.GetTransform().Position().x; }
  void Run(float seconds) { loop.RunFrames(static_cast<std::int64_t>(seconds / kDt + 0.5f), kDt); }

  engine::FrameLoop loop;
};

// Start in the middle at one path length a second: fastest there (4 sin(0.02 pi) after one
// step), the end after 0.5 s, the start by 1.5 s, the end again by 2.5 s.
TEST_F(MoveOnSplineTest, EasesFromTheMiddleToEachEndInTurn) {
  MoveOnSpline& mover = Make({{"m_Speed", 8.0}, {"m_StartPosition", 0.5}});
  struct Case {
    float at, x;
  };
  float now = 0.0f;
  for (const Case& c : {Case{0.02f, 0.251f}, Case{0.5f, 4.0f}, Case{1.0f, 0.0f}, Case{1.5f, -4.0f},
                        Case{2.5f, 4.0f}}) {
    Run(c.at - now);
    now = c.at;
    EXPECT_NEAR(X(mover), c.x, 0.1f) << "at " << c.at << " s";
  }
  EXPECT_NEAR(mover.GetTransform().Position().z, 10.0f, 1e-4f);
}

TEST_F(MoveOnSplineTest, AStoppedPartResumesWhereItStoppedAfterTheDelay) {
  MoveOnSpline& mover = Make({{"m_Speed", 8.0}, {"m_StartPosition", 0.0}});
  Run(0.5f);  // halfway: the middle
  const float stoppedAt = X(mover);
  EXPECT_NEAR(stoppedAt, 0.0f, 0.1f);
  mover.Restart(1.0f);
  mover.Stop();
  mover.Stop();  // a second stop keeps the first place
  Run(0.9f);
  EXPECT_FLOAT_EQ(X(mover), stoppedAt);
  EXPECT_FALSE(mover.IsMoving());
  Run(0.2f);
  EXPECT_TRUE(mover.IsMoving());
  // 0.1 s past the middle: p = 0.6, ratio 0.654, x = -4 + 8 * 0.654.
  EXPECT_NEAR(X(mover), 1.24f, 0.35f) << "moving on from the middle, not jumping";
}

TEST_F(MoveOnSplineTest, UnusablePointsLeaveThePartWhereItWas) {
  engine::log::Capture log;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Mover");
  go.SetActive(false);
  go.GetTransform().SetPosition({1.0f, 0.0f, 2.0f});
  auto& mover = go.AddComponent<MoveOnSpline>();
  mover.Load({{"m_Points", {{0, 0, 0}, {"x", 0, 0}}}});
  go.SetActive(true);
  engine::GameObject& stillObject = loop.Scenes().CreateGameObject("Still");
  stillObject.SetActive(false);
  stillObject.AddComponent<MoveOnSpline>().Load({{"m_Points", {{0, 0, 0}, {0, 0, 0}}}});
  stillObject.SetActive(true);
  Run(0.5f);
  EXPECT_TRUE(log.Contains("m_Points must be a list of [x, y, z]"));
  EXPECT_TRUE(log.Contains("its path has no length"));
  EXPECT_FLOAT_EQ(mover.GetTransform().Position().x, 1.0f);
}

TEST(PolylinePathTest, PointsAndDirectionsAreByLengthNotByPoint) {
  // 2 long along x, then 6 long along z: a quarter of the way is the corner.
  PolylinePath path({{0, 0, 0}, {2, 0, 0}, {2, 0, 6}});
  EXPECT_FLOAT_EQ(path.Length(), 8.0f);
  const engine::Vector3 corner = path.EvaluatePosition(0.25f);
  EXPECT_FLOAT_EQ(corner.x, 2.0f);
  EXPECT_FLOAT_EQ(corner.z, 0.0f);
  EXPECT_FLOAT_EQ(path.EvaluatePosition(0.625f).z, 3.0f);
  EXPECT_FLOAT_EQ(path.EvaluateTangent(0.1f).x, 1.0f);
  EXPECT_FLOAT_EQ(path.EvaluateTangent(0.9f).z, 1.0f);
  EXPECT_FLOAT_EQ(path.EvaluatePosition(1.5f).z, 6.0f) << "clamped at the end";
}

}  // namespace
}  // namespace level
