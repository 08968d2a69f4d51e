/*
 * Checks how rects are resolved and how layout components place children. RectTest covers anchors,
 * pivots, nested scale, screen scaling and the link between a Transform and its rect; LayoutTest
 * covers the vertical, horizontal and grid groups and the content fitter. World rects are in
 * screen pixels with the origin at the lower left and y upwards, while sizes and anchored
 * positions are in canvas units, and the two agree only at scale 1. Changes to the screen take
 * effect through PollScreen or a frame, and layout through a forced rebuild or a frame, so one of
 * these comes before the checks that depend on it.
 */
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::ui::RectTransform;
using test_support::UIFixture;

class RectTest : public UIFixture {};

TEST_F(RectTest, RectsResolveFromAnchorsPivotSizeAndPosition) {
  GameObject& canvas = MakeCanvas("Canvas");
  // Size is the anchor span plus sizeDelta, and the pivot lands at the anchor point plus position.
  // Stretched: 1080 - 40 = 1040 wide, centred, so x = 20. Top-left: the pivot is at (0 + 10, 1920
  // - 20) = (10, 1900), and the rect hangs 200 below it, so y = 1700. With pivot (1, 1) the rect
  // lies wholly to the left of and below the anchor: 540 - 100 = 440 and 960 - 100 = 860.
  struct Case {
    const char* name;
    Vector2 anchorMin, anchorMax, sizeDelta, position, pivot;
    Rect expectedWorld;  // screen pixels (canvas scale 1 at 1080 x 1920)
  } cases[] = {
      {"centred",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {200, 100},
       {0, 0},
       {0.5f, 0.5f},
       {440, 910, 200, 100}},
      {"stretched with margins",
       {0, 0},
       {1, 1},
       {-40, -100},
       {0, 0},
       {0.5f, 0.5f},
       {20, 50, 1040, 1820}},
      {"top-left corner, pivot top-left",
       {0, 1},
       {0, 1},
       {300, 200},
       {10, -20},
       {0, 1},
       {10, 1700, 300, 200}},
      {"bottom strip, pivot bottom",
       {0, 0},
       {1, 0},
       {0, 150},
       {0, 30},
       {0.5f, 0},
       {0, 30, 1080, 150}},
      {"off-centre pivot moves the rect, not the anchor",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {100, 100},
       {0, 0},
       {1, 1},
       {440, 860, 100, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RectTransform& r =
        MakeRect(canvas, c.name, c.anchorMin, c.anchorMax, c.sizeDelta, c.position, c.pivot);
    const Rect w = r.WorldRect();
    EXPECT_FLOAT_EQ(w.x, c.expectedWorld.x);
    EXPECT_FLOAT_EQ(w.y, c.expectedWorld.y);
    EXPECT_FLOAT_EQ(w.width, c.expectedWorld.width);
    EXPECT_FLOAT_EQ(w.height, c.expectedWorld.height);
    // The local rect is the same rectangle around the pivot.
    EXPECT_FLOAT_EQ(r.GetRect().width, c.expectedWorld.width);
    // The local origin is the pivot, so the left edge lies pivot.x widths to its left: -100 for
    // the case with pivot 1 and width 100, and 0 for pivot 0.
    EXPECT_FLOAT_EQ(r.GetRect().x, -c.pivot.x * c.expectedWorld.width);
  }
}

TEST_F(RectTest, NestedScaledRectsCornersAndSpaceConversion) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& panel =
      MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 400}, {100, 0});
  // The scale enlarges the panel around its pivot and carries over to its children, but leaves
  // sizes in the panel's own units unchanged.
  panel.GetTransform().SetLocalScale({2, 2, 1});
  RectTransform& child = MakeRect(panel.GetGameObject(), "Child", {0, 0}, {0.5f, 0.5f}, {0, 0});
  // Child spans the panel's lower-left quarter: 200 x 200 panel units = 400 x 400 pixels.
  const auto corners = child.GetWorldCorners();
  // panel centre (640, 960); panel spans 800 px; lower-left (240, 560)
  EXPECT_EQ(corners[0], (Vector2{240, 560}));  // lower left
  EXPECT_EQ(corners[1], (Vector2{240, 960}));  // upper left
  EXPECT_EQ(corners[2], (Vector2{640, 960}));  // upper right
  EXPECT_EQ(corners[3], (Vector2{640, 560}));  // lower right

  Vector2 local;
  // The point is 200 pixels above the panel's centre at (640, 960); divided by the scale of 2,
  // that is 100 local units.
  ASSERT_TRUE(engine::ui::ScreenPointToLocalPointInRectangle(panel, {640, 1160}, local));
  EXPECT_EQ(local, (Vector2{0, 100}));
  EXPECT_TRUE(engine::ui::RectangleContainsScreenPoint(child, {300, 600}));
  EXPECT_FALSE(engine::ui::RectangleContainsScreenPoint(child, {700, 600}));
  // The child's centre, expressed in the canvas's local space (reference units from centre).
  RectTransform& canvasRect = *canvas.GetComponent<RectTransform>();
  // The child's centre is at pixel (440, 760) and the canvas centre at (540, 960), a difference of
  // (-100, -200) at canvas scale 1.
  EXPECT_EQ(engine::ui::TransformPointTo(child, {0, 0}, canvasRect), (Vector2{-100, -200}));
  // Transforms follow after a refresh, so Transform-based code reads screen positions.
  ui.RefreshCanvases();
  const engine::Vector3 p = child.GetTransform().Position();
  EXPECT_FLOAT_EQ(p.x, 440.0f);
  EXPECT_FLOAT_EQ(p.y, 760.0f);
}

TEST_F(RectTest, MovingTheTransformOfAUIObjectMovesItsRect) {
  GameObject& canvas = MakeCanvas("Canvas");
  ui.SetScreenSize({540, 960});  // scale 0.5: world pixels are half the canvas units
  // Applies the new screen size at once, without running a frame.
  ui.PollScreen();
  RectTransform& marker = MakeRect(canvas, "Marker", {0, 0}, {0, 0}, {100, 100}, {200, 300});
  // The marker is anchored to the canvas's lower-left corner, so its position (200, 300) is simply
  // halved into pixels.
  EXPECT_EQ(marker.WorldPosition(), (Vector2{100, 150}));
  EXPECT_FLOAT_EQ(marker.GetTransform().Position().x, 100.0f);  // in step at once
  // Placed on a screen point, as code that follows a world object does.
  marker.GetTransform().SetPosition({270, 480, 0});
  EXPECT_EQ(marker.WorldPosition(), (Vector2{270, 480}));
  // Setting the Transform writes back into the rect: pixels are divided by the scale, 270 / 0.5 =
  // 540 and 480 / 0.5 = 960. Without this write-back, the next refresh would put the marker back
  // at its old place.
  EXPECT_EQ(marker.AnchoredPosition(), (Vector2{540, 960}));
  loop.Frame(0.016f);  // the end-of-frame refresh keeps it there
  EXPECT_EQ(marker.WorldPosition(), (Vector2{270, 480}));
  marker.SetAnchoredPosition({0, 0});
  // The link works the other way too: a new anchored position shows in the Transform without a
  // refresh.
  EXPECT_FLOAT_EQ(marker.GetTransform().Position().y, 0.0f);
}

TEST_F(RectTest, ScalerExpandsReferenceResolutionToTheScreen) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& c = *canvas.GetComponent<engine::ui::Canvas>();
  // Stretched over the whole canvas with no margins, this rect reports the canvas size in units
  // through Size() and the screen in pixels through WorldRect().
  RectTransform& full = MakeRect(canvas, "Full", {0, 0}, {1, 1}, {0, 0});
  struct Case {
    Vector2 screen;
    float scale;
    Vector2 canvasSize;
  } cases[] = {
      {{1080, 1920}, 1.0f, {1080, 1920}},
      {{540, 960}, 0.5f, {1080, 1920}},
      {{2160, 1920}, 1.0f, {2160, 1920}},  // wider screen: more room sideways
      {{1080, 2400}, 1.0f, {1080, 2400}},  // taller screen: more room upwards
  };
  for (const Case& k : cases) {
    ui.SetScreenSize(k.screen);
    ui.PollScreen();
    // The scale is the smaller of width / 1080 and height / 1920, so the reference area always
    // fits. For 2160 x 1920 that is min(2, 1) = 1, and the canvas grows to 2160 units wide instead
    // of enlarging its content.
    EXPECT_FLOAT_EQ(c.ScaleFactor(), k.scale);
    EXPECT_EQ(full.Size(), k.canvasSize);
    EXPECT_EQ(full.WorldRect(), (Rect{0, 0, k.screen.x, k.screen.y}));
  }
}

TEST_F(RectTest, ScreenAndSafeAreaChangesRaiseOneEventEach) {
  MakeCanvas("Canvas");
  int events = 0;
  Rect seen;
  ui.OnScreenChanged.Add([&](Vector2, Rect safe) {
    ++events;
    seen = safe;
  });
  // A frame in which nothing changed raises no event, not even the first one.
  loop.Frame(0.016f);
  EXPECT_EQ(events, 0);
  EXPECT_EQ(ui.SafeArea(), (Rect{0, 0, 1080, 1920}));
  ui.SetSafeArea({0, 60, 1080, 1800});
  loop.Frame(0.016f);
  // The second frame shows that the change is reported once, not on every frame while the new area
  // is in force.
  loop.Frame(0.016f);
  EXPECT_EQ(events, 1);
  EXPECT_EQ(seen, (Rect{0, 60, 1080, 1800}));
  ui.SetScreenSize({1920, 1080});
  loop.Frame(0.016f);
  EXPECT_EQ(events, 2);
  EXPECT_FALSE(ui.IsPortrait());
}

class LayoutTest : public UIFixture {};

TEST_F(LayoutTest, VerticalGroupStacksChildrenWithPaddingSpacingAndFitsItsContent) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& list = MakeRect(canvas, "List", {0, 1}, {0, 1}, {500, 0}, {0, 0}, {0, 1});
  auto& group = list.GetGameObject().AddComponent<engine::ui::VerticalLayoutGroup>();
  // The order is left, right, top, bottom, as the expected numbers below show: x starts at 10, the
  // width loses 10 + 20, and the first item starts 30 below the top.
  group.padding = {10, 20, 30, 40};
  group.spacing = 5;
  group.childForceExpandHeight = false;
  auto& fitter = list.GetGameObject().AddComponent<engine::ui::ContentSizeFitter>();
  // The list is created with height 0, so its final height comes entirely from the fitter, which
  // takes the preferred height the group works out from its children.
  fitter.verticalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
  const float heights[] = {100, 50, 75};
  std::vector<RectTransform*> items;
  for (int i = 0; i < 3; ++i) {
    // The centred anchors and 10 x 10 size are only starting values; the group must override both.
    RectTransform& item = MakeRect(list.GetGameObject(), "Item" + std::to_string(i), {0.5f, 0.5f},
                                   {0.5f, 0.5f}, {10, 10});
    auto& e = item.GetGameObject().AddComponent<engine::ui::LayoutElement>();
    e.preferredHeight = heights[i];
    items.push_back(&item);
  }
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(list);

  // 30 + 100 + 5 + 50 + 5 + 75 + 40
  EXPECT_FLOAT_EQ(list.Size().y, 305.0f);
  // The list's pivot is its top-left corner, so local y is 0 at the top and negative below. The
  // items' tops come out at -30, -135 and -190.
  float top = -30.0f;  // from the list's top edge
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const Rect r = items[i]->GetRect();
    const Vector2 p = items[i]->LocalPosition();
    EXPECT_FLOAT_EQ(r.height, heights[i]);
    EXPECT_FLOAT_EQ(r.width, 470.0f);  // controlled and expanded: 500 - 10 - 20
    EXPECT_FLOAT_EQ(p.y + r.y + r.height, top);
    EXPECT_FLOAT_EQ(p.x + r.x, 10.0f);
    top -= heights[i] + 5.0f;
  }

  // An ignored child takes no place; an inactive one neither.
  items[0]->GetGameObject().GetComponent<engine::ui::LayoutElement>()->SetIgnoreLayout(true);
  items[2]->GetGameObject().SetActive(false);
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(list);
  // Only the 50-high item counts, and with a single item no spacing is added: 120 in all. It also
  // moves up to the place the first item had.
  EXPECT_FLOAT_EQ(list.Size().y, 30.0f + 50.0f + 40.0f);
  EXPECT_FLOAT_EQ(items[1]->LocalPosition().y + items[1]->GetRect().Max().y, -30.0f);
}

TEST_F(LayoutTest, HorizontalGroupAlignsUncontrolledChildren) {
  GameObject& canvas = MakeCanvas("Canvas");
  // With the pivot at the lower-left corner, local positions read directly as distances from the
  // row's left and bottom edges.
  RectTransform& row =
      MakeRect(canvas, "Row", {0.5f, 0.5f}, {0.5f, 0.5f}, {1000, 200}, {0, 0}, {0, 0});
  auto& group = row.GetGameObject().AddComponent<engine::ui::HorizontalLayoutGroup>();
  // The group only positions the children and leaves their sizes alone, which the final size check
  // on B confirms.
  group.childControlWidth = group.childControlHeight = false;
  group.childForceExpandWidth = group.childForceExpandHeight = false;
  group.spacing = 20;
  group.childAlignment = engine::ui::TextAnchor::MiddleCenter;
  RectTransform& a = MakeRect(row.GetGameObject(), "A", {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 50});
  RectTransform& b = MakeRect(row.GetGameObject(), "B", {0.5f, 0.5f}, {0.5f, 0.5f}, {200, 100});
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(row);
  // 320 wide in 1000: starts at 340; both centred vertically in 200.
  EXPECT_FLOAT_EQ(a.LocalPosition().x + a.GetRect().x, 340.0f);
  // B follows A and the gap: 340 + 100 + 20 = 460. Vertically each child is centred by itself:
  // (200 - 50) / 2 = 75 for A and (200 - 100) / 2 = 50 for B.
  EXPECT_FLOAT_EQ(b.LocalPosition().x + b.GetRect().x, 460.0f);
  EXPECT_FLOAT_EQ(a.LocalPosition().y + a.GetRect().y, 75.0f);
  EXPECT_FLOAT_EQ(b.LocalPosition().y + b.GetRect().y, 50.0f);
  EXPECT_EQ(b.Size(), (Vector2{200, 100}));
}

TEST_F(LayoutTest, GridFillsRowsFromTheTopLeft) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& grid =
      MakeRect(canvas, "Grid", {0.5f, 0.5f}, {0.5f, 0.5f}, {330, 500}, {0, 0}, {0, 1});
  auto& g = grid.GetGameObject().AddComponent<engine::ui::GridLayoutGroup>();
  g.cellSize = {100, 50};
  g.spacing = {10, 10};
  g.padding = {5, 0, 5, 0};
  std::vector<RectTransform*> cells;
  for (int i = 0; i < 5; ++i) {
    cells.push_back(&MakeRect(grid.GetGameObject(), "C" + std::to_string(i), {0.5f, 0.5f},
                              {0.5f, 0.5f}, {1, 1}));
  }
  engine::ui::LayoutRebuilder::ForceRebuildLayoutImmediate(grid);
  // (330 - 5 + 10) / 110 = 3 columns.
  const Vector2 expectedTopLeft[] = {{5, -5}, {115, -5}, {225, -5}, {5, -65}, {115, -65}};
  // One spacing is added to the width when counting columns because the last column has no gap
  // after it: three cells need 320 of the 325 units left. The fourth cell therefore wraps to the
  // next row, 50 + 10 lower, at -65.
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const Rect r = cells[i]->GetRect();
    const Vector2 p = cells[i]->LocalPosition();
    EXPECT_FLOAT_EQ(p.x + r.x, expectedTopLeft[i].x);
    EXPECT_FLOAT_EQ(p.y + r.Max().y, expectedTopLeft[i].y);
    EXPECT_EQ(r.Size(), (Vector2{100, 50}));
  }
}

TEST_F(LayoutTest, FitterSizesToTextAndTheFrameLaysOutByItself) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& label = MakeRect(canvas, "Label", {0.5f, 0.5f}, {0.5f, 0.5f}, {1, 1});
  auto& text = label.GetGameObject().AddComponent<engine::ui::Text>();
  text.SetFontSize(20);
  text.SetText("<b>12</b>34");  // kept with its tags, measured without them
  auto& fitter = label.GetGameObject().AddComponent<engine::ui::ContentSizeFitter>();
  fitter.horizontalFit = engine::ui::ContentSizeFitter::FitMode::PreferredSize;
  // No rebuild is forced here: an ordinary frame must notice the new text and fitter and lay them
  // out. The tags add no width, so 4 characters * 10 = 40.
  loop.Frame(0.016f);
  EXPECT_EQ(text.GetText(), "<b>12</b>34");
  EXPECT_FLOAT_EQ(label.Size().x, 40.0f);  // 4 characters of half an em
}

}  // namespace
