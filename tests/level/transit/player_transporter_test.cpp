/*
 * Drives a PlayerTransporter through whole engine frames and checks where it stands, when it
 * arrives and how it turns the cannon visual aside and back. The fixture gives it an offset and a
 * recording visual and wakes it; each fixture test then sets a path, calls Initialize and starts a
 * move, which the following frames carry out. The recorded turns and the arrival callback read the
 * same game clock, so their times can be compared directly. A last test, outside the fixture,
 * parses settings from JSON.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/time/frame_loop.h"
#include "level/transit/player_transporter.h"
#include "level/transit/transported_cannon.h"

namespace {

using engine::Vector3;

// A cannon visual that records its turns with the game time they were asked at.
struct RecordingVisual final : level::ICannonVisual, level::ICannonVisualSource {
  struct Turn {
    double time;
    Vector3 euler;
  };
  explicit RecordingVisual(const engine::Time& t) : time(t) {}
  void Reset() override { ++resets; }
  // The float passed with the angles is dropped, so tests can check when a turn was asked for and
  // to what angles, but not that value.
  void RotateWithoutCannon(Vector3 euler, float) override {
    turns.push_back({time.TimeSinceStart(), euler});
  }
  // One object serves as both source and visual. The interface method is const yet returns a
  // mutable pointer, hence the cast; it is well defined because the fixture's visual is not a
  // const object.
  level::ICannonVisual* CurrentVisual() const override {
    return const_cast<RecordingVisual*>(this);
  }
  const engine::Time& time;
  std::vector<Turn> turns;
  int resets = 0;
};

// Frames of 1/8 s: exact in binary, so clocks add up without drift.
constexpr float kDt = 0.125f;
// Non-zero, so that turning aside can be told from turning back, which asks for zero angles.
const Vector3 kOffset{0.0f, 30.0f, 0.0f};

struct PlayerTransporterTest : ::testing::Test {
  PlayerTransporterTest() {
    transporter = &loop.Scenes().CreateGameObject("Transporter").AddComponent<level::PlayerTransporter>();
    // Only the offset is changed: the speed of 5 units per second and the turn of 1 s stay at
    // their defaults, and the durations expected below rest on them.
    level::PlayerTransporterSettings settings;
    settings.m_RotationOffset = kOffset;
    transporter->SetSettings(settings);
    transporter->SetSpawner(&visual);
    loop.Frame(0.0f);  // the transporter wakes
  }
  engine::Transform* Point(Vector3 p, float yaw = 0.0f) {
    engine::Transform& t = loop.Scenes().CreateGameObject("Point").GetTransform();
    t.SetPosition(p);
    t.SetRotation(engine::Quaternion::Euler(0.0f, yaw, 0.0f));
    return &t;
  }
  Vector3 Position() const { return transporter->GetTransform().Position(); }

  // Must stay above the visual, whose initializer takes a reference to this loop's clock.
  engine::FrameLoop loop;
  RecordingVisual visual{loop.GetTime()};
  level::PlayerTransporter* transporter = nullptr;
};

TEST_F(PlayerTransporterTest, TransitVisitsTwoPointsTurnsBackAndArrives) {
  // Player position (the transit starts there), step-base centre, next player position; the
  // first entry is where the cannon already stands and is never visited.
  engine::Transform* arrival = Point({0, 0, 10}, 90.0f);
  // From the origin the two legs are 5 + 5 = 10 units. Had the first entry been visited, the way
  // would be well over 100, and the fourth point shows that one move stops after two.
  transporter->SetPath({Point({100, 0, 0}), Point({0, 0, 5}), arrival, Point({0, 0, 20})});
  transporter->Initialize();

  double arrivedAt = -1.0;
  const double start = loop.GetTime().TimeSinceStart();
  const float duration = transporter->MoveToNextPoint(
      [&] { arrivedAt = loop.GetTime().TimeSinceStart() - start; }, -1.0f);
  EXPECT_FLOAT_EQ(duration, 2.0f);  // 10 units at 5 per second
  // The index has already gone from 0 to 2 when the call returns, before a frame has run.
  EXPECT_EQ(transporter->CurrentPathIndex(), 2);

  // 40 × 0.125 = 5 s, well past the 2 s move, so a late or repeated turn would be recorded too.
  loop.RunFrames(40, kDt);
  ASSERT_EQ(visual.turns.size(), 2u);
  EXPECT_EQ(visual.turns[0].euler, kOffset);
  EXPECT_DOUBLE_EQ(visual.turns[0].time - start, 0.0);
  // The way back is asked for as zero angles, not as the offset negated. With a 1 s turn in a 2 s
  // move it is due at about 1 s.
  EXPECT_EQ(visual.turns[1].euler, Vector3::Zero());
  // About the turn's length before arrival: at duration − turn − one frame.
  EXPECT_NEAR(visual.turns[1].time - start, 1.0, kDt + 1e-6);
  // Each segment ends one frame after its clock reaches its length.
  EXPECT_GE(arrivedAt, 2.0);
  // Two segments may each run over by a frame, so 2.25 s is the latest arrival.
  EXPECT_LE(arrivedAt, 2.0 + 2 * kDt + 1e-6);
  EXPECT_EQ(Position(), (Vector3{0, 0, 10}));
  // Compared by angle, since an interpolated rotation need not match the point's 90 degree yaw bit
  // for bit.
  EXPECT_LT(engine::Quaternion::Angle(transporter->GetTransform().Rotation(), arrival->Rotation()),
            0.01f);
  EXPECT_FALSE(transporter->IsMoving());
}

TEST_F(PlayerTransporterTest, MovesOnScaledTimeAfterItsDelay) {
  transporter->SetPath({Point({0, 0, 0}), Point({0, 0, 5}), Point({0, 0, 5})});
  transporter->Initialize();
  bool arrived = false;
  transporter->MoveToNextPoint([&] { arrived = true; }, /*delay=*/0.5f);
  // 3 × 0.125 = 0.375 s, still short of the 0.5 s delay.
  loop.RunFrames(3, kDt);
  EXPECT_EQ(Position(), Vector3::Zero());  // still waiting
  EXPECT_TRUE(visual.turns.empty());
  // The clock is now at 0.625 s, so the delay is over when the freeze comes.
  loop.RunFrames(2, kDt);
  loop.GetTime().SetTimeScale(0.0f);
  const Vector3 frozenAt = Position();
  loop.RunFrames(50, kDt);
  EXPECT_EQ(Position(), frozenAt);
  EXPECT_FALSE(arrived);
  loop.GetTime().SetTimeScale(1.0f);
  // The second point sits on the first: a segment of no length, never a division by it.
  for (int i = 0; i < 20; ++i) {
    // 20 frames give 2.5 s for a 5 unit way that needs 1 s. Checking each frame catches a NaN in
    // passing, which the final position alone could hide.
    loop.Frame(kDt);
    const Vector3 p = Position();
    ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << "frame " << i;
  }
  EXPECT_TRUE(arrived);
  EXPECT_EQ(Position(), (Vector3{0, 0, 5}));
}

TEST_F(PlayerTransporterTest, ReinitializeStopsTheMoveAndResets) {
  transporter->SetPath({Point({0, 0, 0}), Point({0, 0, 5}), Point({0, 0, 10})});
  transporter->Initialize();
  bool arrived = false;
  transporter->MoveToNextPoint([&] { arrived = true; }, -1.0f);
  // 0.5 s into a 2 s move, so Reinitialize interrupts it on the way.
  loop.RunFrames(4, kDt);
  transporter->Reinitialize();
  // Long enough for the move to have arrived, had it survived.
  loop.RunFrames(40, kDt);
  EXPECT_FALSE(arrived);
  EXPECT_EQ(Position(), Vector3::Zero());
  EXPECT_EQ(transporter->GetTransform().Rotation(), engine::Quaternion::Identity());
  EXPECT_EQ(transporter->CurrentPathIndex(), 0);
  // Initialize and Reinitialize have each run once.
  EXPECT_EQ(visual.resets, 2);
}

TEST_F(PlayerTransporterTest, MovePastThePathOrThroughGonePointsStillArrives) {
  engine::Transform* gone = Point({0, 0, 5});
  transporter->SetPath({Point({0, 0, 0}), gone, Point({0, 0, 10})});
  transporter->Initialize();
  engine::Destroy(gone->GetGameObject());
  loop.Frame(0.0f);  // gone at the end of the frame
  engine::log::Capture log;
  bool arrived = false;
  // The missing point is skipped: one leg from 0 to 10 is 10 units, and 10 / 5 = 2 s.
  EXPECT_FLOAT_EQ(transporter->MoveToNextPoint([&] { arrived = true; }, -1.0f), 2.0f);
  loop.RunFrames(30, kDt);
  EXPECT_TRUE(arrived);
  EXPECT_EQ(Position(), (Vector3{0, 0, 10}));

  arrived = false;
  visual.turns.clear();
  // No point is left after the last move, so the duration is 0, yet the callback still comes by
  // the next frame and a waiting caller is not stuck.
  EXPECT_FLOAT_EQ(transporter->MoveToNextPoint([&] { arrived = true; }, -1.0f), 0.0f);
  loop.Frame(kDt);
  EXPECT_TRUE(arrived);
  EXPECT_TRUE(visual.turns.empty());  // nothing to travel: the visual is not turned aside
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  EXPECT_EQ(log.Count(engine::log::Level::Warning), 1u);
}

TEST(PlayerTransporterSettings, UnusableValuesKeepTheirDefaults) {
  engine::log::Capture log;
  // Each field is bad in its own way: a speed of zero, a negative duration, text for a number, two
  // components where three are needed. Each is logged by itself, which makes four errors.
  const auto s = level::PlayerTransporterSettings::FromJson(
      {{"m_MoveSpeed", 0}, {"m_RotateDuration", -1}, {"m_RotateLerpSpeed", "fast"},
       {"m_RotationOffset", {0, 1}}});
  EXPECT_FLOAT_EQ(s.m_MoveSpeed, 5.0f);
  EXPECT_FLOAT_EQ(s.m_RotateDuration, 1.0f);
  EXPECT_FLOAT_EQ(s.m_RotateLerpSpeed, 8.0f);
  EXPECT_EQ(s.m_RotationOffset, Vector3::Zero());
  EXPECT_EQ(log.Count(engine::log::Level::Error), 4u);

  const auto good = level::PlayerTransporterSettings::FromJson(
      {{"m_MoveSpeed", 7.5}, {"m_RotationOffset", {0, -25, 0}}});
  EXPECT_FLOAT_EQ(good.m_MoveSpeed, 7.5f);
  EXPECT_EQ(good.m_RotationOffset, (Vector3{0, -25, 0}));
}

}  // namespace
