// The scripted flow's stuck rule: a popup whose only button does nothing leaves the player with
// nothing to do (the blocker under it closes nothing either), and after 20 s of game time the run
// says where it is stuck and what shows.

#include <gtest/gtest.h>

#include <string>

#include "autoplay/flow.h"
#include "autoplay/hand.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_build.h"
#include "engine/ui/ui_system.h"
#include "foundation/ui/ui_frame.h"
#include "tests/collection/popup_frame.h"

namespace {

constexpr float kDt = 1.0f / 60.0f;

// A dead end: one button, bound to nothing.
class DeadEndPopup final : public foundation::UIScreen<> {
 protected:
  void OnCreated() override {
    engine::GameObject& root = GetGameObject();
    if (!root.GetComponent<engine::ui::RectTransform>()) {
      root.AddComponent<engine::ui::RectTransform>().SetSizeDelta({900, 800});
    }
    engine::ui::build::LabelledButton(root, "Nothing", "Nothing", {0, 0});
  }
};

struct FlowTest : ::testing::Test {
  FlowTest() {
    engine::log::SetConsoleEnabled(false);
    ui.Attach(loop);
    c.BindInstance<engine::SceneManager>(loop.Scenes());
    frame = &collection::test_support::BuildPopupFrame(loop, ui, c,
                                                       {registry.Register<DeadEndPopup>("DeadEndPopup")});
    flow = &loop.Scenes().CreateGameObject("Flow").AddComponent<autoplay::Flow>();
    flow->SetHand(hand);
    flow->OnStuck = [this] { ++stuck; };
    c.InjectGameObject(flow->GetGameObject());
  }
  ~FlowTest() override { frame->SetUISystem(nullptr); }
  void Seconds(float s) {
    for (int i = 0; i < static_cast<int>(s / kDt); ++i) loop.Frame(kDt);
  }

  engine::FrameLoop loop;
  engine::ui::UISystem ui{loop.Scenes()};
  engine::di::Container c;
  foundation::ScreenRegistry registry;
  foundation::UIFrame* frame = nullptr;
  autoplay::Hand hand{ui, nullptr};
  autoplay::Flow* flow = nullptr;
  int stuck = 0;
};

TEST_F(FlowTest, NothingToDoOnAnUnchangingScreenIsStuckAfterTwentySeconds) {
  ASSERT_NE(frame->Open<DeadEndPopup>(), nullptr);
  engine::log::Capture log;
  Seconds(19.0f);
  EXPECT_EQ(stuck, 0);
  EXPECT_FALSE(log.Contains("Autoplay: stuck"));
  Seconds(2.0f);
  EXPECT_EQ(stuck, 1);
  std::string said;
  for (const std::string& line : log.Texts()) said += line + "\n";
  EXPECT_TRUE(log.Contains("Autoplay: stuck on DeadEndPopup: pressable [Nothing, BackgroundBlocker]")) << said;
  // Said once.
  Seconds(30.0f);
  EXPECT_EQ(stuck, 1);
}

TEST_F(FlowTest, WhatTheHandDoesOrAChangeOnTheScreenStartsTheWatchAgain) {
  ASSERT_NE(frame->Open<DeadEndPopup>(), nullptr);
  Seconds(15.0f);
  // A touch somewhere (the player tried something).
  hand.Down({100, 100});
  hand.Up();
  Seconds(15.0f);
  EXPECT_EQ(stuck, 0);
  // The popup goes: the screen changed (nothing shows now).
  frame->Close<DeadEndPopup>();
  Seconds(15.0f);
  EXPECT_EQ(stuck, 0);
  Seconds(10.0f);
  EXPECT_EQ(stuck, 1);
  EXPECT_TRUE(flow->IsStuck());
}

}  // namespace
