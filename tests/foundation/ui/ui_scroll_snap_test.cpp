/*
 * Checks a carousel that snaps a row of panels to the centre of a scroll view. The fixture gives
 * it five panels in a view 800 wide but does not initialize it: a test sets the options, then
 * calls Initialize with the starting panel, which lays out the row and centres that panel. After
 * that the tests page, fling or shift the content, run frames where movement is needed, and read
 * the target panel, the current panel and each panel's distance from the centre.
 */
#include "foundation/ui/ui_scroll_snap.h"

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace foundation {
namespace {

using engine::Vector2;

class UIScrollSnapTest : public ::testing::Test {
 protected:
  UIScrollSnapTest() {
    engine::log::SetConsoleEnabled(false);
    engine::GameObject& root = loop.Scenes().CreateGameObject("Canvas");
    engine::ui::EnsureRectTransform(root);
    root.AddComponent<engine::ui::Canvas>();
    scrollObject = &root.CreateChild("Scroll");
    auto& rect = engine::ui::EnsureRectTransform(*scrollObject);
    rect.SetSizeDelta({800.0f, 400.0f});
    scroll = &scrollObject->AddComponent<engine::ui::ScrollRect>();
    scroll->vertical = false;
    engine::GameObject& contentObject = scrollObject->CreateChild("Content");
    content = &engine::ui::EnsureRectTransform(contentObject);
    scroll->SetContent(content);
    for (int i = 0; i < 5; ++i) engine::ui::EnsureRectTransform(contentObject.CreateChild("P"));
    snap = &scrollObject->AddComponent<UIScrollSnap>();
  }

  // The velocity has to be set between the two drag calls, because the end of the drag is where
  // the fling is judged. Stopping the movement afterwards keeps inertia from shifting the content
  // in the next frame.
  void Release(Vector2 velocity) {
    engine::ui::PointerEventData e;
    snap->OnBeginDrag(e);
    scroll->SetVelocity(velocity);
    snap->OnEndDrag(e);
    scroll->StopMovement();
  }
  // Moves the row without a drag or velocity, so a test can place panels at an exact distance from
  // the centre.
  void MoveContent(float dx) {
    content->SetAnchoredPosition(content->AnchoredPosition() + Vector2(dx, 0.0f));
  }

  engine::FrameLoop loop;
  engine::GameObject* scrollObject = nullptr;
  engine::ui::ScrollRect* scroll = nullptr;
  engine::ui::RectTransform* content = nullptr;
  UIScrollSnap* snap = nullptr;
};

TEST_F(UIScrollSnapTest, InitializeLaysOutThePanelsAndCentresTheStartingOne) {
  snap->Initialize(2);
  const auto& panels = snap->PanelsRT();
  ASSERT_EQ(panels.size(), 5u);
  // Panels are 400 wide and side by side, so centre i is at 200 + 400 * i, which is 1400 for panel
  // 3, and five of them make a row of 2000.
  EXPECT_EQ(panels[3]->AnchoredPosition(), Vector2(1400.0f, 0.0f));
  EXPECT_EQ(panels[3]->SizeDelta(), Vector2(400.0f, 250.0f));
  EXPECT_EQ(content->SizeDelta(), Vector2(2000.0f, 250.0f));
  EXPECT_EQ(content->Pivot(), Vector2(0.0f, 0.5f));
  // Half the view, 400, minus the centre of panel 2, 1000, gives -600. With the pivot at the left
  // edge, this offset puts that panel in the middle.
  EXPECT_EQ(content->AnchoredPosition(), Vector2(400.0f - 1000.0f, 0.0f));
  EXPECT_EQ(snap->DisplacementFromCenter(2), Vector2(0.0f, 0.0f));
  EXPECT_EQ(snap->CurrentPanel(), 2);
  EXPECT_EQ(snap->TargetPanel(), 2);
}

// Direction alone does not decide. Next and Previous also need panel 2 to be on the matching side
// of the centre; otherwise the nearest panel wins. A shift of 100 is less than half a panel, 200,
// so the nearest is still panel 2.
TEST_F(UIScrollSnapTest, FlingPicksTheTargetByDirectionAndSnapTarget) {
  struct Case {
    UIScrollSnap::SnapTarget target;
    float velocityX;
    float contentShift;  // moves panel 2 off the centre: negative puts it left (d.x < 0)
    int expected;
  } cases[] = {
      {UIScrollSnap::SnapTarget::Next, -500.0f, -100.0f, 3},     // fling left, past centre
      {UIScrollSnap::SnapTarget::Next, -500.0f, 100.0f, 2},      // condition fails: nearest
      {UIScrollSnap::SnapTarget::Next, 0.0f, -100.0f, 2},        // slow release: nearest
      {UIScrollSnap::SnapTarget::Next, 500.0f, 100.0f, 1},       // fling right, d.x > 0
      {UIScrollSnap::SnapTarget::Previous, 500.0f, -100.0f, 3},  // right, d.x < 0: next
      {UIScrollSnap::SnapTarget::Previous, -500.0f, 100.0f, 1},  // left, d.x > 0: previous
      {UIScrollSnap::SnapTarget::Nearest, -500.0f, -100.0f, 2},
  };
  for (const Case& c : cases) {
    snap->snapTarget = c.target;
    // The same carousel serves all cases, so it is centred on panel 2 again each time; otherwise
    // shifts and targets would carry over from the case before.
    snap->Initialize(2);
    MoveContent(c.contentShift);
    Release({c.velocityX, 0.0f});
    loop.Frame(1.0f / 60.0f);
    EXPECT_EQ(snap->TargetPanel(), c.expected)
        << static_cast<int>(c.target) << " v=" << c.velocityX << " shift=" << c.contentShift;
  }
}

TEST_F(UIScrollSnapTest, SnapsToTheTargetAndRaisesChangedOnce) {
  snap->Initialize(0);
  int changing = 0, changed = 0, selected = 0;
  snap->OnPanelChanging.Add([&] { ++changing; });
  snap->OnPanelChanged.Add([&] { ++changed; });
  snap->OnPanelSelected.Add([&] { ++selected; });
  snap->GoToPanel(3);
  // Selection is reported by GoToPanel itself, before any frame has run; the change is reported
  // after the movement.
  EXPECT_EQ(selected, 1);
  // Two seconds of frames are enough to cover the three panels, 1200 units. Changing may be raised
  // many times on the way, changed just once.
  for (int i = 0; i < 120; ++i) loop.Frame(1.0f / 60.0f);
  EXPECT_EQ(snap->CurrentPanel(), 3);
  EXPECT_EQ(changed, 1);
  EXPECT_GT(changing, 0);
  EXPECT_LT(std::abs(snap->DisplacementFromCenter(3).x), 1.0f);
}

TEST_F(UIScrollSnapTest, PagingStopsAtTheEndsUnlessScrollingEndlessly) {
  snap->Initialize(4);
  snap->GoToNextPanel();
  EXPECT_EQ(snap->TargetPanel(), 4);
  snap->Initialize(0);
  snap->GoToPreviousPanel();
  EXPECT_EQ(snap->TargetPanel(), 0);
  // Set before Initialize, as for the other options. The steps that stopped at panels 4 and 0 now
  // lead round to 0 and 4.
  snap->infinitelyScroll = true;
  snap->Initialize(4);
  snap->GoToNextPanel();
  EXPECT_EQ(snap->TargetPanel(), 0);
  snap->Initialize(0);
  snap->GoToPreviousPanel();
  EXPECT_EQ(snap->TargetPanel(), 4);
}

TEST_F(UIScrollSnapTest, ButtonsPageTheCarousel) {
  auto& next = scrollObject->CreateChild("Next").AddComponent<engine::ui::Button>();
  snap->nextButton = engine::Handle<engine::ui::Button>(next);
  snap->Initialize(1);
  snap->Initialize(1);  // handlers replaced, not doubled
  // If the second Initialize had added another handler, one click would page twice and the target
  // would be 3.
  next.Click();
  EXPECT_EQ(snap->TargetPanel(), 2);
}

TEST_F(UIScrollSnapTest, EndlessScrollingWrapsFarPanelsWithoutFlicker) {
  snap->infinitelyScroll = true;
  snap->Initialize(0);
  EXPECT_EQ(scroll->movementType, engine::ui::ScrollRect::MovementType::Unrestricted);
  // Start 0, before centring: panel 4 sat more than half the row (1000) right and wrapped.
  EXPECT_FLOAT_EQ(snap->PanelsRT()[4]->AnchoredPosition().x, 1800.0f - 2000.0f);
  EXPECT_FLOAT_EQ(snap->DisplacementFromCenter(1).x, 400.0f);  // in view: stays
  std::vector<Vector2> last;
  for (const auto& p : snap->PanelsRT()) last.push_back(p->AnchoredPosition());
  // Counts the wraps of each panel. Going round once is expected: panel 3, laid out at 1400, is
  // 1200 from the starting centre at 200 and belongs at -600, 800 to the left. A second jump would
  // mean that it flips between both sides.
  std::vector<int> jumps(5, 0);
  for (int frame = 0; frame < 10; ++frame) {
    MoveContent(-5.0f);  // moving: the wrap step runs every frame
    loop.Frame(1.0f / 60.0f);
    for (int i = 0; i < 5; ++i) {
      // Measured relative to the content, so moving the content does not change it; a difference
      // from the last frame is a wrap.
      const Vector2 now = snap->PanelsRT()[static_cast<std::size_t>(i)]->AnchoredPosition();
      if (!(now == last[static_cast<std::size_t>(i)])) ++jumps[static_cast<std::size_t>(i)];
      last[static_cast<std::size_t>(i)] = now;
    }
  }
  for (int i = 0; i < 5; ++i) {
    EXPECT_LE(jumps[static_cast<std::size_t>(i)], 1) << "panel " << i << " flips back and forth";
    // Half the row of 2000: a panel farther out than this would be nearer if it wrapped to the
    // other side.
    EXPECT_LE(std::abs(snap->DisplacementFromCenter(i).x), 1000.0f);
  }
}

TEST_F(UIScrollSnapTest, AddAndRemoveCheckTheirIndex) {
  engine::log::Capture capture;
  auto panel = engine::Template::FromBuilder(
      "Panel", [](engine::GameObject& g) { engine::ui::EnsureRectTransform(g); });
  // Adding accepts 0 up to the count, where 5 would append to the five panels; 7 is refused before
  // anything is created.
  EXPECT_EQ(snap->Add(panel, 7), nullptr);
  EXPECT_TRUE(capture.Contains("[SimpleScrollSnap] Index must be an integer from 0 to 5."));
  engine::GameObject* front = snap->AddToFront(panel);
  ASSERT_NE(front, nullptr);
  EXPECT_EQ(front->GetTransform().GetSiblingIndex(), 0u);
  EXPECT_EQ(snap->NumberOfPanels(), 6);
  snap->Initialize(0);
  // Removing accepts 0 up to the count minus one, so with six panels the index 6 is already too
  // high.
  snap->Remove(6);
  EXPECT_TRUE(capture.Contains("Index must be an integer from 0 to 5."));
  snap->RemoveFromBack();
  EXPECT_EQ(snap->NumberOfPanels(), 5);
  // The comma runs both calls in each round. After the fifth the row is empty, so Initialize must
  // also cope with having no panels.
  for (int i = 0; i < 5; ++i) snap->RemoveFromFront(), snap->Initialize(0);
  snap->RemoveFromBack();
  EXPECT_TRUE(capture.Contains("There are no panels to remove."));
}

}  // namespace
}  // namespace foundation
