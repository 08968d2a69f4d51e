#include <gtest/gtest.h>

#include <string>
#include <typeindex>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "foundation/flow/finite_state_machine.h"
#include "foundation/flow/loading_screen.h"

namespace {

struct RecordingState : foundation::IState {
  RecordingState(std::string name, std::vector<std::string>& log)
      : name(std::move(name)), log(log) {}
  void OnEnter() override {
    log.push_back("enter " + name);
    if (onEnter) onEnter();
  }
  void OnExit() override { log.push_back("exit " + name); }
  std::string name;
  std::vector<std::string>& log;
  std::function<void()> onEnter;
};

TEST(FiniteStateMachine, IgnoresTheCurrentStateAndAllowsNestedRequestsInOnEnter) {
  std::vector<std::string> log;
  RecordingState a("a", log), b("b", log), c("c", log);
  foundation::FiniteStateMachine fsm;
  fsm.SetCurrentState(a);
  fsm.SetCurrentState(a);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a"}));

  foundation::FiniteStateMachine* machine = &fsm;
  b.onEnter = [machine, &c] { machine->SetCurrentState(c); };
  fsm.SetCurrentState(b);
  EXPECT_EQ(fsm.CurrentState(), &c);
  EXPECT_EQ(log, (std::vector<std::string>{"enter a", "exit a", "enter b", "exit b", "enter c"}));

  fsm.Stop();
  EXPECT_EQ(fsm.CurrentState(), nullptr);
  EXPECT_EQ(log.back(), "exit c");
  fsm.Stop();  // nothing current: nothing to leave
  EXPECT_EQ(log.size(), 6u);
}

struct LoadingScreenTest : ::testing::Test {
  LoadingScreenTest() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("LoadingScreen");
    screen = &go.AddComponent<foundation::LoadingScreen>();
    screen->m_ShowDuration = 0.5f;
  }
  void Seconds(float s) {
    for (int i = 0, n = static_cast<int>(s / 0.05f + 0.5f); i < n; ++i) loop.Frame(0.05f);
  }
  engine::FrameLoop loop;
  foundation::LoadingScreen* screen = nullptr;
};

TEST_F(LoadingScreenTest, ShowCallsBackOnceTheCoverIsUp) {
  int shown = 0;
  screen->Show([&] { ++shown; });
  EXPECT_TRUE(screen->Visible());
  EXPECT_TRUE(screen->InputBlocked());
  Seconds(0.3f);
  EXPECT_EQ(shown, 0);
  Seconds(0.3f);
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(screen->StartedShow());
  screen->Hide();  // after the show: at once
  EXPECT_FALSE(screen->Visible());
  EXPECT_FALSE(screen->InputBlocked());
}

TEST_F(LoadingScreenTest, HideDuringTheShowIsDebounced) {
  screen->m_ShowDuration = -1.0f;  // the animation's end event never comes in this test
  screen->Show(nullptr);
  screen->Hide();
  Seconds(0.1f);
  EXPECT_TRUE(screen->Visible());
  screen->Hide();  // a second Hide restarts the wait
  Seconds(0.15f);
  EXPECT_TRUE(screen->Visible());
  Seconds(0.1f);
  EXPECT_FALSE(screen->Visible());
  EXPECT_FALSE(screen->HidePending());
}

// An open cover that was hidden must close, or its layer's blocker stays over the screens
// below; shown again before its hide ends, it stays open.
TEST_F(LoadingScreenTest, ClosesWhenItsHideEndsUnlessShownAgain) {
  int closeRequests = 0;
  screen->CloseRequest.Add([&](std::type_index) { ++closeRequests; });
  screen->m_HideDuration = 0.3f;
  screen->Open(nullptr, nullptr);  // as its layer opens it
  ASSERT_EQ(screen->GetState(), foundation::ScreenState::Opened);

  screen->Show(nullptr);
  Seconds(0.6f);
  screen->Hide();
  EXPECT_TRUE(screen->ClosePending());
  Seconds(0.2f);
  EXPECT_EQ(closeRequests, 0);
  screen->Show(nullptr);  // back up before the hide ended: no close
  EXPECT_FALSE(screen->ClosePending());
  Seconds(0.6f);
  EXPECT_EQ(closeRequests, 0);

  screen->Hide();
  Seconds(0.35f);
  EXPECT_EQ(closeRequests, 1);
  EXPECT_FALSE(screen->ClosePending());

  // Waiting for an authored hide animation: its end event closes the screen.
  screen->m_HideDuration = -1.0f;
  screen->Show(nullptr);
  Seconds(0.6f);
  screen->Hide();
  Seconds(1.0f);
  EXPECT_EQ(closeRequests, 1);
  foundation::LoadingScreenEndCaller caller;
  caller.m_LoadingScreen = engine::Handle<foundation::LoadingScreen>(screen);
  caller.OnClose();
  EXPECT_EQ(closeRequests, 2);
}

}  // namespace
