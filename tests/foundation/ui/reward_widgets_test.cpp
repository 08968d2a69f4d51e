/*
 * Launches bursts through the particle spawner fixture, steps frames, and checks when the arrival
 * and all-done callbacks fire and where the particles go. The spawner tests depend on the
 * fixture's 0.05 s frame, so a frame count stands for a moment in the flight. The last test leaves
 * particles behind and checks the date label, the translated title and the sprite/text switch on
 * scene objects of its own loop.
 */
#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/particles/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/localization/i_localization.h"
#include "foundation/ui/targeted_particle_spawner.h"
#include "foundation/ui/timer_widgets.h"
#include "tests/support/particle_spawner_fixture.h"

namespace foundation {
namespace {

using engine::Vector3;

class SpawnerTest : public test_support::ParticleSpawnerFixture {};

TEST_F(SpawnerTest, BurstOfNGivesNArrivalsAndOneAllDone) {
  int arrived = 0, done = 0;
  spawner->EmitParticleAtPosition(
      {100.0f, 200.0f, 0.0f}, 5, [&] { ++arrived; }, [&] { ++done; });
  EXPECT_EQ(system->ParticleCount(), 5);
  // One pending arrival per particle. The flight lasts 0.5 s here: nine frames (0.45 s) land
  // nothing, and the tenth lands the five together.
  EXPECT_EQ(spawner->PendingCallbacks(), 5u);
  Frames(9);  // 0.45 s
  EXPECT_EQ(arrived, 0);
  Frames(1);
  EXPECT_EQ(arrived, 5);
  EXPECT_EQ(done, 1);
  // Frames after the landing must not fire the all-done callback again.
  Frames(5);
  EXPECT_EQ(done, 1);
}

TEST_F(SpawnerTest, ASecondBurstReplacesTheAllDoneButKeepsTheFirstArrivals) {
  int arrived = 0, firstDone = 0, secondDone = 0;
  spawner->EmitParticleAtPosition(
      {0, 0, 0}, 2, [&] { ++arrived; }, [&] { ++firstDone; });
  // 0.2 s into a 0.5 s flight, so the first two particles are still in the air when the second
  // burst replaces the all-done callback. Both bursts then land, 2 + 3 = 5 arrivals.
  Frames(4);
  spawner->EmitParticleAtPosition(
      {0, 0, 0}, 3, [&] { ++arrived; }, [&] { ++secondDone; });
  Frames(12);
  EXPECT_EQ(arrived, 5);
  EXPECT_EQ(firstDone, 0);
  EXPECT_EQ(secondDone, 1);
}

TEST_F(SpawnerTest, ClearRunsEveryPendingCallbackAtOnce) {
  int arrived = 0, done = 0;
  spawner->EmitParticleAtPosition(
      {0, 0, 0}, 4, [&] { ++arrived; }, [&] { ++done; });
  // No frame has run since the burst, so the callbacks counted below can only come from Clear
  // itself.
  spawner->Clear();
  EXPECT_EQ(arrived, 4);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(system->ParticleCount(), 0);
}

TEST_F(SpawnerTest, FanDirectionAndFullAttractionSteerToTheTarget) {
  // A fan of zero width leaves nothing to chance: the random direction must be exactly 90 degrees,
  // which is (cos 90, sin 90) = (0, 1).
  spawner->SetShapeAngle(0.0f);
  spawner->SetShapeDirection(90.0f);
  const Vector3 up = spawner->RandomSpawnDirection();
  EXPECT_NEAR(up.x, 0.0f, 1e-6f);
  EXPECT_NEAR(up.y, 1.0f, 1e-6f);
  spawner->m_AttractionCurve.constantMax = 1.0f;  // constant pull 1: on the target
  spawner->EmitParticleAtPosition({100.0f, 200.0f, 0.0f}, 3, nullptr, nullptr);
  Frames(1);
  for (const auto& p : system->Particles()) {
    EXPECT_NEAR(p.position.x, 900.0f, 1e-3f);
    EXPECT_NEAR(p.position.y, 1800.0f, 1e-3f);
  }
}

TEST_F(SpawnerTest, LifetimeCanScaleWithDistance) {
  spawner->m_LifetimeDependingOnDistance = true;
  system->startLifetime = 0.001f;  // per unit of distance
  spawner->EmitParticleAtPositionToTarget(
      {0, 0, 0}, {300.0f, 400.0f, 0.0f}, 1, [] {}, nullptr);
  // The distance is sqrt(300² + 400²) = 500 units, and 500 × 0.001 gives a lifetime of 0.5 s.
  ASSERT_EQ(system->ParticleCount(), 1);
  EXPECT_NEAR(system->Particles()[0].startLifetime, 0.5f, 1e-4f);
}

TEST(TimerWidgetsTest, LongDateFormattedTextAndSwitcher) {
  using namespace std::chrono;
  const LocalDateTime day = local_days{year{2026} / December / 27} + hours(15);
  EXPECT_EQ(FormatLongDate(day), "Sunday, 27 December 2026");

  DateTimeProvider clock([day] { return day; });
  foundation::InMemoryLocalization sheet(std::map<std::string, std::string>{{"Title", "Race"}});
  engine::FrameLoop loop;
  engine::GameObject& go = loop.Scenes().CreateGameObject("Date");
  // Kept inactive until the clock is assigned, because the label is expected to hold the date
  // right after activation, with no frame run.
  go.SetActive(false);
  auto& label = go.AddComponent<engine::ui::Text>();
  auto& date = go.AddComponent<TodayLongDateDisplay>();
  date.m_DateTimeProvider = &clock;
  go.SetActive(true);
  EXPECT_EQ(label.GetText(), "Sunday, 27 December 2026");

  engine::GameObject& t = loop.Scenes().CreateGameObject("Title");
  auto& titleText = t.AddComponent<engine::ui::Text>();
  auto& translator = t.AddComponent<FormattedTranslator>();
  translator.key = "Title";
  translator.m_Format = "<b>{0}</b>";
  translator.m_Localization = &sheet;
  // The key, format and localization are set on an object that is already active, so the text is
  // read after a frame. "Race" then takes the place of {0}.
  loop.Frame(0.016f);
  EXPECT_EQ(titleText.GetText(), "<b>Race</b>");

  engine::GameObject& a = loop.Scenes().CreateGameObject("Sprite");
  engine::GameObject& b = loop.Scenes().CreateGameObject("Plain");
  auto& switcher = loop.Scenes().CreateGameObject("Switch").AddComponent<SpriteTextSwitcher>();
  switcher.m_SpriteText = engine::Handle<engine::GameObject>(a);
  switcher.m_TMProText = engine::Handle<engine::GameObject>(b);
  switcher.SetTextMode(false);
  EXPECT_FALSE(a.ActiveSelf());
  EXPECT_TRUE(b.ActiveSelf());
}

}  // namespace
}  // namespace foundation
