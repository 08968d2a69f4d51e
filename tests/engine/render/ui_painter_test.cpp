// The UI is painted in drawing order with the canvas groups' alpha and the masks' clips, rotated
// objects turned about their pivots with their children, and painting reads the tree without
// changing it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/ui_painter.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_fixture.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::render::DrawCommand;
using Kind = engine::render::DrawCommand::Kind;

class UIPainter : public test_support::UIFixture {
 protected:
  std::vector<DrawCommand> Paint() {
    ui.ForceUpdateCanvases();
    engine::render::DrawList list;
    engine::render::PaintUI(ui, list);
    return list.Commands();
  }
  // Images are told apart by their red channel in these tests.
  engine::ui::Image& Tagged(engine::GameObject& parent, const std::string& name, float tag,
                            engine::Vector2 size = {100, 100}, engine::Vector2 at = {0, 0}) {
    engine::ui::Image& image = MakeImage(parent, name, size, at);
    image.SetColor({tag, 0.0f, 0.0f, 1.0f});
    return image;
  }
  static std::vector<float> Tags(const std::vector<DrawCommand>& commands) {
    std::vector<float> out;
    for (const DrawCommand& c : commands) {
      if (c.kind == Kind::Rect) out.push_back(c.color.r);
    }
    return out;
  }
};

TEST_F(UIPainter, CanvasesBySortingOrderParentsBeforeChildrenSiblingsInOrder) {
  engine::GameObject& top = MakeCanvas("Top", 5);
  engine::GameObject& bottom = MakeCanvas("Bottom", 1);
  engine::ui::Image& parent = Tagged(top, "Parent", 0.5f);
  Tagged(parent.GetGameObject(), "Child", 0.6f);
  Tagged(top, "Sibling", 0.7f);
  Tagged(bottom, "Under", 0.1f);
  // A nested canvas with its own sorting paints in its own turn, above Top, and only once.
  engine::ui::Image& nested = Tagged(bottom, "Nested", 0.9f);
  nested.GetGameObject().AddComponent<engine::ui::Canvas>().SetOverrideSorting(true);
  nested.GetGameObject().GetComponent<engine::ui::Canvas>()->SetSortingOrder(9);
  // Inactive objects and disabled graphics paint nothing.
  Tagged(top, "Hidden", 0.3f).GetGameObject().SetActive(false);
  Tagged(top, "Off", 0.4f).SetEnabled(false);

  EXPECT_EQ(Tags(Paint()), (std::vector<float>{0.1f, 0.5f, 0.6f, 0.7f, 0.9f}));
}

TEST_F(UIPainter, ImagesFillTheirRectangleInScreenPixels) {
  ui.SetScreenSize({540, 960});  // half the reference: the scaler halves everything
  engine::GameObject& canvas = MakeCanvas("HUD");
  Tagged(canvas, "Box", 0.5f, {200, 100}, {100, 0});
  engine::ui::Image& bar = Tagged(canvas, "Bar", 0.6f, {400, 40}, {0, -400});
  bar.SetType(engine::ui::Image::Type::Filled);
  bar.SetFillMethod(engine::ui::Image::FillMethod::Horizontal);
  bar.SetFillAmount(0.25f);
  loop.Frame(1.0f / 60.0f);
  const std::vector<DrawCommand> commands = Paint();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].rect, (Rect{270 + 50 - 50, 480 - 25, 100, 50}));
  EXPECT_EQ(commands[1].rect, (Rect{270 - 100, 480 - 200 - 10, 50, 20}));  // a quarter filled
}

TEST_F(UIPainter, CanvasGroupsMultiplyAlphaUnlessAGroupIgnoresItsParents) {
  engine::GameObject& canvas = MakeCanvas("HUD");
  engine::ui::Image& outer = Tagged(canvas, "Outer", 0.5f);
  outer.SetAlpha(0.8f);
  outer.GetGameObject().AddComponent<engine::ui::CanvasGroup>().SetAlpha(0.5f);
  engine::ui::Image& inner = Tagged(outer.GetGameObject(), "Inner", 0.6f);
  inner.GetGameObject().AddComponent<engine::ui::CanvasGroup>().SetAlpha(0.5f);
  engine::ui::Image& alone = Tagged(outer.GetGameObject(), "Alone", 0.7f);
  auto& own = alone.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
  own.SetAlpha(0.9f);
  own.SetIgnoreParentGroups(true);
  engine::ui::Image& gone = Tagged(outer.GetGameObject(), "Gone", 0.2f);
  gone.GetGameObject().AddComponent<engine::ui::CanvasGroup>().SetAlpha(0.0f);

  const std::vector<DrawCommand> commands = Paint();
  ASSERT_EQ(Tags(commands), (std::vector<float>{0.5f, 0.6f, 0.7f}));
  EXPECT_FLOAT_EQ(commands[0].color.a, 0.4f);
  EXPECT_FLOAT_EQ(commands[1].color.a, 0.25f);
  EXPECT_FLOAT_EQ(commands[2].color.a, 0.9f);
}

TEST_F(UIPainter, MasksClipWhatIsBelowThemAndAHiddenMaskGraphicIsNotPainted) {
  engine::GameObject& canvas = MakeCanvas("HUD");
  engine::ui::Image& view = Tagged(canvas, "View", 0.5f, {400, 400});
  view.GetGameObject().AddComponent<engine::ui::RectMask2D>();
  engine::ui::Image& inner = Tagged(view.GetGameObject(), "Inner", 0.6f, {200, 200}, {200, 0});
  inner.GetGameObject().AddComponent<engine::ui::Mask>().SetShowMaskGraphic(false);
  Tagged(inner.GetGameObject(), "Item", 0.7f, {50, 50});
  engine::ui::Image& outside = Tagged(canvas, "Outside", 0.8f);

  const std::vector<DrawCommand> commands = Paint();
  ASSERT_EQ(Tags(commands), (std::vector<float>{0.5f, 0.7f, 0.8f}));
  EXPECT_FALSE(commands[0].clip.has_value());  // a mask does not clip its own graphic
  const Rect viewRect = view.GetGameObject().GetComponent<engine::ui::RectTransform>()->WorldRect();
  const Rect innerRect =
      inner.GetGameObject().GetComponent<engine::ui::RectTransform>()->WorldRect();
  ASSERT_TRUE(commands[1].clip.has_value());
  EXPECT_EQ(*commands[1].clip, engine::render::Intersect(viewRect, innerRect));
  EXPECT_FALSE(commands[2].clip.has_value());
  (void)outside;
}

TEST_F(UIPainter, TextsAtFontSizeTimesScaleAndASelectableWithoutGraphicAsAPanel) {
  ui.SetScreenSize({540, 960});
  engine::GameObject& canvas = MakeCanvas("HUD");
  engine::ui::RectTransform& button =
      MakeRect(canvas, "Play", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 120});
  button.GetGameObject().AddComponent<engine::ui::Button>();
  engine::ui::RectTransform& label = MakeRect(button.GetGameObject(), "Label", {0, 0}, {1, 1}, {0, 0});
  auto& text = label.GetGameObject().AddComponent<engine::ui::Text>();
  text.SetText("<b>Play</b>");
  text.SetFontSize(48);
  text.SetColor({1.0f, 1.0f, 0.0f, 1.0f});
  text.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  loop.Frame(1.0f / 60.0f);

  const std::vector<DrawCommand> commands = Paint();
  ASSERT_EQ(commands.size(), 2u);
  EXPECT_EQ(commands[0].kind, Kind::Rect);  // the button's panel, under its label
  EXPECT_EQ(commands[0].rect, (Rect{270 - 75, 480 - 30, 150, 60}));
  EXPECT_EQ(commands[1].kind, Kind::Text);
  EXPECT_EQ(commands[1].text, "Play");
  EXPECT_EQ(commands[1].pixelSize, 24);
  EXPECT_EQ(commands[1].rect, commands[0].rect);
  EXPECT_EQ(commands[1].alignment, engine::ui::TextAnchor::MiddleCenter);

  // A button that cannot be pressed paints dimmer.
  button.GetGameObject().GetComponent<engine::ui::Button>()->SetInteractable(false);
  EXPECT_LT(Paint()[0].color.r, commands[0].color.r);
}

TEST_F(UIPainter, ARotatedRectTurnsAboutItsPivotWithItsChildrenAndIsHitWhereItIsDrawn) {
  ui.SetScreenSize({1080, 1920});  // one screen pixel per reference pixel
  engine::GameObject& canvas = MakeCanvas("HUD");
  engine::ui::Image& dial = Tagged(canvas, "Dial", 0.5f, {200, 100});  // pivot at (540, 960)
  engine::ui::Image& tip = Tagged(dial.GetGameObject(), "Tip", 0.6f, {20, 20}, {90, 0});
  auto& label = tip.GetGameObject().AddComponent<engine::ui::Text>();
  label.SetText("x2");
  label.SetFontSize(20);
  // Turned back by its own rotation: upright again, but carried round with the dial.
  engine::ui::Image& upright = Tagged(dial.GetGameObject(), "Upright", 0.7f, {20, 10}, {-90, 0});
  dial.GetGameObject().GetComponent<engine::ui::RectTransform>()->SetLocalAngle(90.0f);
  upright.GetGameObject().GetComponent<engine::ui::RectTransform>()->SetLocalAngle(-90.0f);
  loop.Frame(1.0f / 60.0f);

  const std::vector<DrawCommand> commands = Paint();
  ASSERT_EQ(commands.size(), 4u);
  auto near = [](engine::Vector2 a, engine::Vector2 b) {
    return std::abs(a.x - b.x) < 0.01f && std::abs(a.y - b.y) < 0.01f;
  };
  // A quarter turn counter-clockwise: the dial's lower-left corner (440, 910) goes to (590, 860).
  EXPECT_EQ(commands[0].kind, Kind::Quad);
  EXPECT_TRUE(near(commands[0].points[0], {590, 860}));
  EXPECT_TRUE(near(commands[0].points[2], {490, 1060}));
  // The tip, right of the pivot, is drawn above it; its text turns with it about its centre.
  EXPECT_EQ(commands[1].kind, Kind::Quad);
  EXPECT_TRUE(near(commands[1].points[0], {550, 1040}));
  EXPECT_EQ(commands[2].kind, Kind::Text);
  EXPECT_TRUE(near(commands[2].rect.Center(), {540, 1050}));
  EXPECT_FLOAT_EQ(commands[2].angle, 90.0f);
  // The upright piece, left of the pivot, is drawn below it, still 20 wide and 10 high.
  EXPECT_TRUE(near(commands[3].points[0], {530, 865}));
  EXPECT_TRUE(near(commands[3].points[2], {550, 875}));

  // Hits follow the drawing: above the pivot is inside the turned dial, to its right is not.
  const auto& dialRect = *dial.GetGameObject().GetComponent<engine::ui::RectTransform>();
  EXPECT_TRUE(engine::ui::RectangleContainsScreenPoint(dialRect, {540, 1040}));
  EXPECT_FALSE(engine::ui::RectangleContainsScreenPoint(dialRect, {620, 960}));
  const auto& tipRect = *tip.GetGameObject().GetComponent<engine::ui::RectTransform>();
  EXPECT_TRUE(engine::ui::RectangleContainsScreenPoint(tipRect, {540, 1050}));
  EXPECT_FALSE(engine::ui::RectangleContainsScreenPoint(tipRect, {630, 960}));
}

}  // namespace
