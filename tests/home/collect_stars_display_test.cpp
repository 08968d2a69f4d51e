// The star counter's count: one star every 1/60 s, batches joining a running count, the widget
// hidden after the last star.

#include <gtest/gtest.h>

#include "engine/haptics/haptics.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "game/economy/i_stars_manager.h"
#include "home/collect_stars_display.h"

namespace home {
namespace {

// Adds at once and ignores the source and the flag; a test can also reset the total by writing
// stars directly.
struct FixedStars : game::IStarsManager {
  void AddStars(int amount, game::EStarsSource, bool) override { stars += amount; }
  int Stars() const override { return stars; }
  int stars = 0;
};

class CollectStarsDisplayTest : public ::testing::Test {
 protected:
  CollectStarsDisplayTest() {
    engine::log::SetConsoleEnabled(false);
    widget = &loop.Scenes().CreateGameObject("Profile");
    label = &widget->AddComponent<engine::ui::Text>();
    engine::GameObject& go = loop.Scenes().CreateGameObject("Stars");
    display = &go.AddComponent<CollectStarsDisplay>();
    display->m_PlayerProfileWidget = engine::Handle<engine::GameObject>(widget);
    display->m_StarsText = engine::Handle<engine::ui::Text>(label);
    display->m_StarsManager = &stars;
    display->m_Haptics = &haptics;
    // Starts hidden, so a visible widget later proves that the count itself showed it.
    widget->SetActive(false);
  }
  // The stars are added first, then their particles arrive.
  void Grant(int amount, int* single = nullptr, int* all = nullptr) {
    stars.AddStars(amount, game::EStarsSource::Diorama, false);
    // The pointers are captured, so the caller's ints must outlive the count; a null pointer means
    // that callback is not counted.
    display->ReceiveParticles({10, 10, 0}, amount, [single] { if (single) ++*single; },
                              [all] { if (all) ++*all; });
  }

  engine::FrameLoop loop;
  FixedStars stars;
  engine::haptics::Haptics haptics;
  engine::GameObject* widget = nullptr;
  engine::ui::Text* label = nullptr;
  CollectStarsDisplay* display = nullptr;
};

TEST_F(CollectStarsDisplayTest, StarsLeaveAtTheirPaceWhateverTheFrameRate) {
  struct Case {
    float dt;
    int starsPerFrame;
  };
  for (const Case& c : {Case{1.0f / 60.0f, 1}, Case{1.0f / 30.0f, 2}}) {
    stars.stars = 100;
    int emissions = 0;
    // Sets the frame time first: Grant runs its first step at once, and at 1/30 s that step must
    // already release two stars.
    loop.Frame(c.dt);
    Grant(6, &emissions);
    EXPECT_EQ(display->CurrentStars(), 100 + c.starsPerFrame);  // the first step runs at once
    EXPECT_EQ(label->GetText(), std::to_string(100 + c.starsPerFrame));
    for (int frame = 2; frame * c.starsPerFrame <= 6; ++frame) {
      loop.Frame(c.dt);
      EXPECT_EQ(display->CurrentStars(), 100 + frame * c.starsPerFrame) << c.dt;
    }
    EXPECT_EQ(emissions, 6 / c.starsPerFrame);  // once per emission step, not per star
    // Long enough, 2 s or 4 s, to get past the wait after the last star, so the next case starts a
    // fresh count instead of joining this one.
    for (int i = 0; i < 120; ++i) loop.Frame(c.dt);
    EXPECT_FALSE(display->IsCounting());
  }
  // Six stars in each of two cases: haptics go by the star, whereas by the emission step there
  // would be 6 + 3 = 9.
  EXPECT_EQ(haptics.Played().size(), 12u);
}

TEST_F(CollectStarsDisplayTest, ALaterBatchJoinsTheRunningCountWithoutItsCallbacks) {
  stars.stars = 50;
  int firstAll = 0, secondSingle = 0, secondAll = 0;
  loop.Frame(1.0f / 60.0f);
  Grant(10, nullptr, &firstAll);
  // The first batch is out by now, one star at once and nine over the frames, so the second
  // arrives during the wait after its last star.
  for (int i = 0; i < 12; ++i) loop.Frame(1.0f / 60.0f);  // 0.2 s later
  Grant(20, &secondSingle, &secondAll);
  EXPECT_TRUE(widget->ActiveSelf());
  for (int i = 0; i < 30; ++i) loop.Frame(1.0f / 60.0f);
  // 50 + 10 + 20: the later batch needs about 20 of these 30 frames.
  EXPECT_EQ(display->CurrentStars(), 80);
  EXPECT_EQ(firstAll, 0);  // the wait after the last star is still running
  for (int i = 0; i < 100; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(firstAll, 1);
  EXPECT_EQ(secondSingle + secondAll, 0);
  EXPECT_FALSE(widget->ActiveSelf());
  EXPECT_EQ(label->GetText(), "80");
}

}  // namespace
}  // namespace home
