/*
 * Checks that list items far from the middle of a scroll view are switched off and come back when
 * needed. The fixture builds a view with five items at fixed places; tests move the content, raise
 * the scroll event by hand and read which items are active.
 */
#include "foundation/ui/ui_scroll_occlusion.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"

namespace foundation {
namespace {

class UIScrollOcclusionTest : public ::testing::Test {
 protected:
  // Silencing the console does not affect Capture, which still sees the messages in InitErrors.
  // The item places are set by hand, so the checks can be worked out without running the layout.
  UIScrollOcclusionTest() {
    engine::log::SetConsoleEnabled(false);
    engine::GameObject& root = loop.Scenes().CreateGameObject("Canvas");
    engine::ui::EnsureRectTransform(root);
    root.AddComponent<engine::ui::Canvas>();
    scrollObject = &root.CreateChild("Scroll");
    engine::ui::EnsureRectTransform(*scrollObject).SetSizeDelta({600.0f, 1000.0f});
    scroll = &scrollObject->AddComponent<engine::ui::ScrollRect>();
    scroll->horizontal = false;
    engine::GameObject& c = scrollObject->CreateChild("Content");
    content = &engine::ui::EnsureRectTransform(c);
    content->SetSizeDelta({600.0f, 100.0f});
    scroll->SetContent(content);
    layout = &c.AddComponent<engine::ui::VerticalLayoutGroup>();
    for (int i = 0; i < 5; ++i) {
      auto& item = engine::ui::EnsureRectTransform(c.CreateChild("Item"));
      item.SetSizeDelta({600.0f, 200.0f});
      item.SetAnchoredPosition({0.0f, -300.0f * static_cast<float>(i)});  // 0, -300 ... -1200
    }
  }
  bool Active(int i) const { return content->GetGameObject().GetChild(i)->ActiveSelf(); }
  // The value passed is the same in each call, so different results come from the content's
  // position alone.
  void Scrolled() { scroll->onValueChanged.Invoke({0.0f, 0.0f}); }

  engine::FrameLoop loop;
  engine::GameObject* scrollObject = nullptr;
  engine::ui::ScrollRect* scroll = nullptr;
  engine::ui::RectTransform* content = nullptr;
  engine::ui::VerticalLayoutGroup* layout = nullptr;
};

// The margin is half the view plus one item: 1000 / 2 + 200 = 700. Items at 0, -300 and -600 are
// within it, -900 and -1200 are not. No frame runs here, so the layout group never replaces these
// places.
TEST_F(UIScrollOcclusionTest, KeepsItemsWithinHalfTheViewPlusOneItem) {
  auto& occlusion = scrollObject->AddComponent<UIScrollOcclusion>();
  EXPECT_TRUE(occlusion.IsInitialised());
  Scrolled();
  EXPECT_FLOAT_EQ(occlusion.DisableMarginY(), 700.0f);
  EXPECT_FALSE(layout->Enabled());
  EXPECT_TRUE(Active(0) && Active(1) && Active(2));  // 0, -300, -600
  EXPECT_FALSE(Active(3));                           // -900
  EXPECT_FALSE(Active(4));
  content->SetAnchoredPosition({0.0f, 400.0f});  // items now at 400, 100, -200, -500, -800
  Scrolled();
  // Moving the content by 400 puts item 3 at -500, inside the margin, so it is switched on again;
  // item 4 at -800 is still outside.
  EXPECT_TRUE(Active(0) && Active(3));
  EXPECT_FALSE(Active(4));
}

TEST_F(UIScrollOcclusionTest, SetDirtyLaysEverythingOutAgainAtTheEndOfTheFrame) {
  auto& occlusion = scrollObject->AddComponent<UIScrollOcclusion>();
  Scrolled();
  ASSERT_FALSE(Active(4));
  engine::ui::EnsureRectTransform(content->GetGameObject().CreateChild("New"));
  // Has to follow a change to the children. Hidden items and the disabled layout would otherwise
  // leave the new item without a place.
  occlusion.SetDirty();
  Scrolled();  // ignored while the re-layout is pending
  loop.Frame(1.0f / 60.0f);
  // Six items now, the five from the fixture and the new one; all must be active for the layout to
  // count them.
  for (int i = 0; i < 6; ++i) EXPECT_TRUE(Active(i)) << i;
  EXPECT_TRUE(layout->Enabled());
  EXPECT_FALSE(occlusion.HasDisabledGridComponents());
  // Once laid out, the next scroll resumes hiding, which shows that SetDirty pauses the occlusion
  // and does not end it.
  Scrolled();
  EXPECT_FALSE(Active(4));
}

TEST_F(UIScrollOcclusionTest, InitErrors) {
  engine::log::Capture capture;
  auto& occlusion = scrollObject->AddComponent<UIScrollOcclusion>();
  // Adding the component to an active object has already initialised it, so this second call must
  // be refused with a message.
  occlusion.Init();
  EXPECT_TRUE(capture.Contains("[UI_ScrollRectOcclusion] Control already initialized"));
  engine::GameObject& bare = loop.Scenes().CreateGameObject("Bare");
  bare.SetActive(false);
  auto& waiting = bare.AddComponent<UIScrollOcclusion>();
  waiting.initOnAwake = true;
  bare.SetActive(true);
  // Waking without a ScrollRect leaves the component uninitialised but usable, and an explicit
  // Init reports what is lacking.
  EXPECT_FALSE(waiting.IsInitialised());
  waiting.Init();
  EXPECT_TRUE(capture.Contains("[UI_ScrollRectOcclusion] No ScrollRect component found"));
}

}  // namespace
}  // namespace foundation
