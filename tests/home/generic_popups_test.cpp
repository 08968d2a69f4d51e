// The confirmation popup's answers (once per press however often it was opened) and the
// message popup's fade and input blocking.

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/graphic.h"
#include "engine/ui/selectable.h"
#include "home/generic_popups.h"

namespace home {
namespace {

// A popup made as the frame makes it: inactive, created once, closed on its own request.
template <class T>
T& MakePopup(engine::FrameLoop& loop) {
  engine::GameObject& go = loop.Scenes().CreateGameObject("Popup");
  go.SetActive(false);
  T& popup = go.AddComponent<T>();
  popup.InitScreen();
  popup.CloseRequest.Add([&popup](std::type_index) { popup.Close({}); });
  return popup;
}

TEST(ConfirmationPopup, EachPressRunsItsCallbackOnceAfterManyOpenings) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  auto& popup = MakePopup<ConfirmationPopup>(loop);
  int ok = 0;
  int cancel = 0;
  for (int i = 0; i < 3; ++i) {
    popup.Open(std::make_shared<ConfirmationPopupProperties>(
                   "Log out", "Sure?", [&] { ++ok; }, [&] { ++cancel; }),
               {});
    if (i < 2) popup.Close({});
  }
  EXPECT_EQ(popup.Title()->GetText(), "Log out");
  popup.OkButton()->onClick.Invoke();
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
  EXPECT_EQ(popup.GetState(), foundation::ScreenState::Closed);
  // Without a cancel action, cancel only closes.
  popup.Open(std::make_shared<ConfirmationPopupProperties>("T", "C", [&] { ++ok; }, nullptr), {});
  popup.CancelButton()->onClick.Invoke();
  EXPECT_EQ(popup.GetState(), foundation::ScreenState::Closed);
  EXPECT_EQ(ok, 1);
  EXPECT_EQ(cancel, 0);
}

TEST(MessagePopup, FadesInOnceAndFollowsTheBlockingAsked) {
  engine::log::SetConsoleEnabled(false);
  engine::FrameLoop loop;
  auto& popup = MakePopup<MessagePopup>(loop);
  popup.Open(nullptr, {});
  EXPECT_FLOAT_EQ(popup.Alpha(), 0.0f);
  constexpr float kDt = 0.025f;
  for (int i = 0; i < 4; ++i) loop.Frame(kDt);
  popup.ShowMessage("Linking", true);
  EXPECT_TRUE(popup.IsInputBlocked());
  struct Step {
    int frames;
    float alpha;
  };
  // Fade-in over 0.3 s: half way at 0.15 s, whole from 0.3 s on.
  for (const Step& s : {Step{6, 0.5f}, Step{6, 1.0f}, Step{4, 1.0f}}) {
    for (int i = 0; i < s.frames; ++i) loop.Frame(kDt);
    EXPECT_NEAR(popup.Alpha(), s.alpha, 1e-3f);
  }
  // A second message while visible changes the text and the blocking, and fades nothing.
  popup.ShowMessage("Done", false);
  loop.Frame(kDt);
  EXPECT_EQ(popup.Text(), "Done");
  EXPECT_FALSE(popup.IsInputBlocked());
  EXPECT_FLOAT_EQ(popup.Alpha(), 1.0f);
}

}  // namespace
}  // namespace home
