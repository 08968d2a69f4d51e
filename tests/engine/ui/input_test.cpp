/*
 * Drives the UI from its input side: tests build small canvases through the fixture, feed pointer
 * and keyboard input into ui, then check what was hit, which callbacks ran and what state the
 * widgets kept. HitTest queries raycasts directly, while the widget and scroll tests send presses,
 * so hit testing, bubbling and dispatch are exercised together. Points are given as Centre(x, y),
 * an offset from the screen centre with y upwards, which lines up with the positions of centred
 * images. Scrolling also needs frames to run, because inertia and spring-back advance there. Steps
 * within a test build on each other, so click counts are running totals. The last test checks the
 * text dump instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/event_trigger.h"
#include "engine/ui/layout.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::KeyCode;
using engine::ui::RectTransform;
using test_support::Centre;
using test_support::UIFixture;

class HitTest : public UIFixture {};

TEST_F(HitTest, TopmostTargetByCanvasOrderThenHierarchy) {
  GameObject& high = MakeCanvas("High", 10);
  GameObject& low = MakeCanvas("Low", 0);  // made later, drawn first: lower sorting order
  auto& lowImage = MakeImage(low, "LowImage", {400, 400});
  auto& back = MakeImage(high, "Back", {400, 400});
  auto& front = MakeImage(high, "Front", {100, 100});
  // BackChild covers 125 to 175 on both axes, inside Back (200 each way) but clear of Front (50
  // each way), so each of the three can be hit at a point of its own.
  auto& child = MakeImage(back.GetGameObject(), "BackChild", {50, 50}, {150, 150});

  EXPECT_EQ(ui.Raycast(Centre()), &front.GetGameObject());
  // A child draws above its parent, but below the parent's later sibling.
  EXPECT_EQ(ui.Raycast(Centre(150, 150)), &child.GetGameObject());
  EXPECT_EQ(ui.Raycast(Centre(100, 0)), &back.GetGameObject());
  EXPECT_EQ(ui.Raycast(Centre(900, 0)), nullptr);

  // Not a raycast target, inactive, or a disabled component: looked through.
  front.SetRaycastTarget(false);
  EXPECT_EQ(ui.Raycast(Centre()), &back.GetGameObject());
  // Front is still not a raycast target here, so taking Back away leaves only the lower canvas
  // under the centre.
  back.GetGameObject().SetActive(false);
  EXPECT_EQ(ui.Raycast(Centre()), &lowImage.GetGameObject());
  lowImage.SetEnabled(false);
  EXPECT_EQ(ui.Raycast(Centre()), nullptr);

  // Sorting order decides between canvases, whatever the scene order.
  back.GetGameObject().SetActive(true);
  lowImage.SetEnabled(true);
  // 20 beats High's 10, so Low's image now comes before everything on High, although neither
  // hierarchy changed.
  low.GetComponent<engine::ui::Canvas>()->SetSortingOrder(20);
  EXPECT_EQ(ui.Raycast(Centre()), &lowImage.GetGameObject());
  // The list runs from topmost to lowest. Front is missing because its raycast target flag is
  // still off, which leaves LowImage and then Back.
  auto all = ui.RaycastAll(Centre());
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[1], &back.GetGameObject());

  // Sibling order is drawing order: moved first, an object goes under its siblings.
  low.GetComponent<engine::ui::Canvas>()->SetSortingOrder(0);
  // With Low back at 0 and Front a target again, the starting order is restored, so the next
  // change in result can come only from the sibling move.
  front.SetRaycastTarget(true);
  EXPECT_EQ(ui.Raycast(Centre()), &front.GetGameObject());
  front.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(ui.Raycast(Centre()), &back.GetGameObject());
}

TEST_F(HitTest, CanvasGroupsAndMasksLimitHits) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& below = MakeImage(canvas, "Below", {600, 600});
  auto& panel = MakeImage(canvas, "Panel", {400, 400});
  auto& inner = MakeImage(panel.GetGameObject(), "Inner", {100, 100});
  auto& group = panel.GetGameObject().AddComponent<engine::ui::CanvasGroup>();

  EXPECT_EQ(ui.Raycast(Centre()), &inner.GetGameObject());
  // The group sits on Panel but covers its descendants too, so Panel and Inner both let the ray
  // through to Below.
  group.SetBlocksRaycasts(false);
  EXPECT_EQ(ui.Raycast(Centre()), &below.GetGameObject());
  // A group that ignores its parents' groups is hit again.
  auto& own = inner.GetGameObject().AddComponent<engine::ui::CanvasGroup>();
  own.SetIgnoreParentGroups(true);
  EXPECT_EQ(ui.Raycast(Centre()), &inner.GetGameObject());
  // At x = 150 the point is outside Inner (50 each way) but inside Panel. Only Inner opted out of
  // the parent group, so Panel itself is still looked through.
  EXPECT_EQ(ui.Raycast(Centre(150, 0)), &below.GetGameObject());
  // Panel blocks again from here, so that the mask is the only thing that can change the Spill
  // result.
  group.SetBlocksRaycasts(true);

  // A mask clips what lies outside it.
  auto& spill = MakeImage(panel.GetGameObject(), "Spill", {100, 100}, {250, 0});
  // Spill reaches from x = 200 to 300, while Panel ends at 200. Without a mask, a child can be hit
  // outside its parent's rect; once the mask is added, the same point falls through to Below,
  // which extends to 300.
  EXPECT_EQ(ui.Raycast(Centre(250, 0)), &spill.GetGameObject());
  panel.GetGameObject().AddComponent<engine::ui::RectMask2D>();
  EXPECT_EQ(ui.Raycast(Centre(250, 0)), &below.GetGameObject());
}

class WidgetTest : public UIFixture {
 protected:
  // The Image gives the button a surface to be hit, and the Button on the same object receives the
  // click.
  engine::ui::Button& MakeButton(GameObject& parent, const std::string& name, Vector2 size,
                                 Vector2 pos = {0, 0}) {
    auto& image = MakeImage(parent, name, size, pos);
    return image.GetGameObject().AddComponent<engine::ui::Button>();
  }
};

TEST_F(WidgetTest, ButtonClicksBubbleUpAndRespectInteractable) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& button = MakeButton(canvas, "Play", {300, 100});
  auto& label = MakeRect(button.GetGameObject(), "Label", {0, 0}, {1, 1}, {0, 0});
  label.GetGameObject().AddComponent<engine::ui::Text>().SetText("Play");
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });

  ui.Click(Centre());  // lands on the label, goes to the button
  EXPECT_EQ(clicks, 1);
  // Released elsewhere: no click.
  ui.PointerDown(Centre());
  // The button ends at x = 150, so a release at 400 is off it. A click needs press and release on
  // the same target.
  ui.PointerUp(Centre(400, 0));
  EXPECT_EQ(clicks, 1);
  // Not interactable itself, or through a canvas group.
  button.SetInteractable(false);
  ui.Click(Centre());
  EXPECT_EQ(clicks, 1);
  button.SetInteractable(true);
  // The button's own flag is true again, so only the group on its ancestor holds it back.
  // IsInteractable reports the combined result, not just the button's flag.
  canvas.AddComponent<engine::ui::CanvasGroup>().SetInteractable(false);
  ui.Click(Centre());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button.IsInteractable());
}

TEST_F(WidgetTest, InputGateClosedStopsClicksDragsAndTheBackKey) {
  GameObject& canvas = MakeCanvas("Canvas");
  // Placed at y = 400, the button covers 350 to 450, clear of the drag area that ends at 200, so
  // clicks and drags cannot land on each other's target.
  auto& button = MakeButton(canvas, "Button", {300, 100}, {0, 400});
  int clicks = 0;
  button.onClick.Add([&] { ++clicks; });
  auto& trigger = MakeImage(canvas, "DragArea", {400, 400})
                      .GetGameObject()
                      .AddComponent<engine::ui::EventTrigger>();
  int drags = 0;
  trigger.AddListener(engine::ui::EventTriggerType::Drag, [&](auto&) { ++drags; });

  ui.SetRaycasterEnabled(false);
  ui.Click(Centre(0, 400));
  ui.Drag(Centre(), Centre(0, 150));
  ui.KeyDown(KeyCode::Escape);
  loop.Frame(0.016f);  // the key is current during this frame
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(drags, 0);
  EXPECT_FALSE(ui.GetKeyDown(KeyCode::Escape));

  // The same click and drag are repeated with the gate open, which shows that the zero counts
  // above came from the gate and not from missed targets.
  ui.SetRaycasterEnabled(true);
  ui.Click(Centre(0, 400));
  ui.Drag(Centre(), Centre(0, 150));
  EXPECT_EQ(clicks, 1);
  EXPECT_GT(drags, 0);
  ui.KeyDown(KeyCode::Escape);
  // The frame's two halves are called by hand so that the key can be read between them: it is down
  // after BeginFrame and gone after EndFrame.
  ui.BeginFrame();
  EXPECT_TRUE(ui.GetKeyDown(KeyCode::Escape));
  ui.EndFrame();
  EXPECT_FALSE(ui.GetKeyDown(KeyCode::Escape));

  // Closed in the middle of a press: no click, and the drag gets no more steps.
  ui.PointerDown(Centre(0, 400));
  ui.SetRaycasterEnabled(false);
  // The release is on the button where the press began, so it would count as a click had the gate
  // stayed open. The count stays at the 1 from the earlier click.
  ui.PointerUp(Centre(0, 400));
  EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, EventTriggerEntriesSeeThePointerSequence) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& trigger = MakeImage(canvas, "Area", {400, 400})
                      .GetGameObject()
                      .AddComponent<engine::ui::EventTrigger>();
  std::vector<std::string> seen;
  using T = engine::ui::EventTriggerType;
  const std::pair<T, const char*> kinds[] = {{T::PointerDown, "down"},   {T::PointerUp, "up"},
                                             {T::PointerClick, "click"}, {T::BeginDrag, "begin"},
                                             {T::Drag, "drag"},          {T::EndDrag, "end"}};
  for (const auto& [type, name] : kinds) {
    // The init capture copies the name pointer into each listener, because a structured binding
    // cannot be captured directly in C++17 and the loop variable is gone when the events arrive.
    trigger.AddListener(type, [&seen, n = name](auto&) { seen.push_back(n); });
  }
  ui.PointerDown(Centre());
  ui.PointerMove(Centre(5, 0));  // under the drag threshold
  // This move passes the threshold and yields both "begin" and "drag"; the 5-pixel move before it
  // yields nothing. On release the order is up, click, end, so a click handler runs before the
  // drag has ended.
  ui.PointerMove(Centre(30, 0));
  ui.PointerUp(Centre(30, 0));
  // The same object took the drag, so its click still comes.
  EXPECT_EQ(seen, (std::vector<std::string>{"down", "begin", "drag", "up", "click", "end"}));
}

TEST_F(WidgetTest, ToggleGroupKeepsOneToggleOn) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& groupGo = MakeRect(canvas, "Tabs", {0, 0}, {1, 1}, {0, 0}).GetGameObject();
  auto& group = groupGo.AddComponent<engine::ui::ToggleGroup>();
  auto& a = MakeImage(groupGo, "A", {100, 100}, {-200, 0})
                .GetGameObject()
                .AddComponent<engine::ui::Toggle>();
  auto& b = MakeImage(groupGo, "B", {100, 100}, {200, 0})
                .GetGameObject()
                .AddComponent<engine::ui::Toggle>();
  // A is switched on before either toggle joins, so the group starts with one toggle on and B's
  // click has something to switch off.
  a.SetIsOn(true);
  a.SetGroup(&group);
  b.SetGroup(&group);
  std::vector<bool> bValues;
  b.onValueChanged.Add([&](bool v) { bValues.push_back(v); });
  ui.Click(Centre(200, 0));
  EXPECT_TRUE(b.IsOn());
  EXPECT_FALSE(a.IsOn());
  ui.Click(Centre(200, 0));  // the only "on" toggle of a group that may not be empty stays on
  EXPECT_TRUE(b.IsOn());
  // B's second click changes nothing, so it raises no event either; the list holds just the one
  // change to true.
  EXPECT_EQ(bValues, (std::vector<bool>{true}));
}

TEST_F(WidgetTest, SliderDragsToWholeNumbersAndClampsItsValue) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& slider = MakeImage(canvas, "Slider", {400, 50}, {0, -400})
                     .GetGameObject()
                     .AddComponent<engine::ui::Slider>();
  slider.SetMinValue(0);
  slider.SetMaxValue(10);
  slider.SetWholeNumbers(true);
  std::vector<float> values;
  slider.onValueChanged.Add([&](float v) { values.push_back(v); });
  // The slider covers x = -200 to 200, so the drag starts at its left end, value 0, and stops
  // three quarters of the way along.
  ui.Drag(Centre(-200, -400), Centre(100, -400), 3);
  EXPECT_FLOAT_EQ(slider.Value(), 8.0f);  // 300 of 400 = 7.5 -> 8
  ASSERT_FALSE(values.empty());
  EXPECT_FLOAT_EQ(values.back(), 8.0f);
  // Values set from code go through the same limits as dragged ones: 42 becomes the maximum, 10.
  slider.SetValue(42);
  EXPECT_FLOAT_EQ(slider.Value(), 10.0f);
}

TEST_F(WidgetTest, InputFieldTakesTypedTextOnlyWhenFocusedUpToItsLimit) {
  GameObject& canvas = MakeCanvas("Canvas");
  auto& field = MakeImage(canvas, "Name", {400, 80}, {0, 400})
                    .GetGameObject()
                    .AddComponent<engine::ui::InputField>();
  field.SetCharacterLimit(5);
  std::vector<std::string> edits;
  field.onEndEdit.Add([&](const std::string& t) { edits.push_back(t); });
  ui.TypeText("ignored");  // not focused yet
  ui.Click(Centre(0, 400));
  EXPECT_TRUE(field.IsFocused());
  // The limit counts characters, not bytes: "Héllo" is 5 characters but 6 bytes in UTF-8, and the
  // rest is dropped. Had the text typed before focus been kept, the field would hold "ignor"
  // instead.
  ui.TypeText("Héllo world");
  EXPECT_EQ(field.GetText(), "Héllo");
  ui.KeyDown(KeyCode::Backspace);
  // Return ends the edit: onEndEdit fires once with the text as Backspace left it, and focus is
  // lost.
  ui.KeyDown(KeyCode::Return);
  EXPECT_EQ(edits, (std::vector<std::string>{"Héll"}));
  EXPECT_FALSE(field.IsFocused());
}

class ScrollTest : public UIFixture {
 protected:
  // A vertical list: viewport 1000 x 1000 at the screen centre, content 1000 x 3000 pinned
  // to the viewport's top.
  void SetUp() override {
    GameObject& canvas = MakeCanvas("Canvas");
    auto& view = MakeImage(canvas, "Scroll", {1000, 1000});
    scroll = &view.GetGameObject().AddComponent<engine::ui::ScrollRect>();
    view.GetGameObject().AddComponent<engine::ui::RectMask2D>();
    // Anchors and pivot at the top edge make AnchoredPosition().y the distance scrolled: 0 at the
    // top and 3000 - 1000 = 2000 at the bottom. The scroll tests rely on this range.
    content =
        &MakeRect(view.GetGameObject(), "Content", {0, 1}, {1, 1}, {0, 3000}, {0, 0}, {0.5f, 1});
    // At the view's centre: 1000 above the content's centre.
    auto& item = MakeImage(content->GetGameObject(), "Item", {100, 100}, {0, 1000});
    button = &item.GetGameObject().AddComponent<engine::ui::Button>();
    button->onClick.Add([this] { ++clicks; });
    scroll->SetContent(content);
    scroll->horizontal = false;
  }
  // One frame of 1/60 s: the scroll view's LateUpdate runs on it.
  void Frame() { loop.Frame(1.0f / 60.0f); }

  engine::ui::ScrollRect* scroll = nullptr;
  RectTransform* content = nullptr;
  engine::ui::Button* button = nullptr;
  int clicks = 0;
};

TEST_F(ScrollTest, DragMovesContentThenInertiaSlowsToAStop) {
  std::vector<Vector2> changes;
  scroll->onValueChanged.Add([&](Vector2 v) { changes.push_back(v); });
  Frame();
  EXPECT_FLOAT_EQ(scroll->VerticalNormalizedPosition(), 1.0f);  // at the top

  ui.Click(Centre());  // a plain click reaches the button inside the list
  EXPECT_EQ(clicks, 1);

  // A flick upwards from the button: the content follows the pointer, the button's click is
  // cancelled because the scroll view took the drag.
  ui.PointerDown(Centre());
  // Each move of 50 units gets its own frame, about 3000 units per second, so the scroll view has
  // a steady speed to carry over into inertia. The content ends at exactly 300, so the distance
  // covered before the drag began is not lost.
  for (int i = 1; i <= 6; ++i) {
    ui.PointerMove(Centre(0, 50.0f * i));
    Frame();
  }
  EXPECT_TRUE(scroll->IsDragging());
  EXPECT_FLOAT_EQ(content->AnchoredPosition().y, 300.0f);
  ui.PointerUp(Centre(0, 300));
  EXPECT_FALSE(scroll->IsDragging());
  EXPECT_EQ(clicks, 1);
  EXPECT_FALSE(button->IsPressed());
  EXPECT_GT(scroll->Velocity().y, 1000.0f);

  float last = content->AnchoredPosition().y;
  int frames = 0;
  // The loop waits for a velocity of exactly zero; the cap of 2000 frames, about 33 simulated
  // seconds, turns endless inertia into a failure instead of a hang.
  while (scroll->Velocity().y != 0.0f && frames < 2000) {
    Frame();
    EXPECT_GE(content->AnchoredPosition().y, last);  // keeps going the same way, slower
    last = content->AnchoredPosition().y;
    ++frames;
  }
  EXPECT_LT(frames, 2000) << "inertia never stopped";
  // The release was at 300, so the content must coast at least as far again, yet stay within the
  // 2000 it can scroll.
  EXPECT_GT(last, 600.0f);
  EXPECT_LE(last, 2000.0f);
  EXPECT_FALSE(changes.empty());
  Frame();
  EXPECT_EQ(content->AnchoredPosition().y, last);  // at rest
}

TEST_F(ScrollTest, ElasticEdgeSpringsBackAndNormalizedPositionMovesContent) {
  Frame();
  // Pulled down past the top: stretched less than the pointer moved, then springs back.
  ui.PointerDown(Centre());
  ui.PointerMove(Centre(0, -200));
  Frame();
  EXPECT_LT(content->AnchoredPosition().y, 0.0f);
  EXPECT_GT(content->AnchoredPosition().y, -200.0f);
  ui.PointerUp(Centre(0, -200));
  // 300 frames are 5 simulated seconds for the spring to settle. The position may be off by half a
  // unit, but the velocity must be exactly zero.
  for (int i = 0; i < 300; ++i) Frame();
  EXPECT_NEAR(content->AnchoredPosition().y, 0.0f, 0.5f);
  EXPECT_EQ(scroll->Velocity(), (Vector2{0, 0}));

  // The normalized position runs against the offset: 1 is the top and 0 the bottom, so y = (1 - n)
  // * 2000, and 0.5 gives 1000.
  scroll->SetVerticalNormalizedPosition(0.0f);  // the bottom
  EXPECT_NEAR(content->AnchoredPosition().y, 2000.0f, 0.01f);
  scroll->SetVerticalNormalizedPosition(0.5f);
  EXPECT_NEAR(content->AnchoredPosition().y, 1000.0f, 0.01f);
}

TEST_F(WidgetTest, DumpListsCanvasesAndWidgetsInDrawingOrder) {
  // HUD is created first but has the higher order, so it must come second in the dump: canvases
  // are listed from back to front, not in order of creation.
  GameObject& hud = MakeCanvas("HUD", 5);
  GameObject& frame = MakeCanvas("Frame", 1);
  auto& button = MakeButton(frame, "Play", {300, 100});
  MakeRect(button.GetGameObject(), "Label", {0, 0}, {1, 1}, {0, 0})
      .GetGameObject()
      .AddComponent<engine::ui::Text>()
      .SetText("Go <b>now</b>");
  auto& hidden = MakeImage(hud, "Hidden", {10, 10});
  hidden.SetSprite("coin");
  hidden.GetGameObject().SetActive(false);
  button.SetInteractable(false);

  const std::string dump = ui.Dump();
  const std::string expectedStart =
      "== Canvas \"Frame\" order=1\n"
      "Frame [Canvas order=1 scale=1.000] [CanvasScaler]\n"
      "  Play [Image sprite=\"\"] [Button not-interactable]\n"
      "    Label [Text text=\"Go <b>now</b>\" size=14]\n"
      "== Canvas \"HUD\" order=5\n"
      "HUD [Canvas order=5 scale=1.000] [CanvasScaler]\n";
  // The whole text is compared, so the inactive object must be absent by default. Passing true
  // adds it, marked as inactive.
  EXPECT_EQ(dump, expectedStart);
  EXPECT_NE(ui.Dump(true).find("  Hidden (inactive) [Image sprite=\"coin\"]"), std::string::npos);
}

}  // namespace
