// The end of the frame syncs a root canvas only when something in it changed, and what a
// change touches is current at once (queries) and after the frame (layout, Transforms).
#include <gtest/gtest.h>

#include "engine/ui/layout.h"
#include "ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Rect;
using engine::Vector2;
using engine::ui::Canvas;
using engine::ui::ContentSizeFitter;
using engine::ui::RectTransform;
using engine::ui::Text;
using test_support::UIFixture;

constexpr float kDt = 1.0f / 60.0f;

class CanvasSyncTest : public UIFixture {
 protected:
  // A label sized by its text (estimate: 0.5 em per character, font size 20 -> 10 per char).
  Text& MakeLabel(GameObject& canvas, const std::string& name, const std::string& text) {
    RectTransform& r = MakeRect(canvas, name, {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 10});
    auto& fitter = r.GetGameObject().AddComponent<ContentSizeFitter>();
    fitter.horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    auto& label = r.GetGameObject().AddComponent<Text>();
    label.SetFontSize(20);
    label.SetText(text);
    return label;
  }
  static std::uint64_t Syncs(GameObject& canvas) {
    return canvas.GetComponent<Canvas>()->SyncCount();
  }
};

TEST_F(CanvasSyncTest, AChangedLabelIsLaidOutAndDrawnWithItsTextTheSameFrame) {
  GameObject& hud = MakeCanvas("HUD");
  Text& coins = MakeLabel(hud, "Coins", "12");
  loop.Frame(kDt);
  auto& rect = *coins.GetGameObject().GetComponent<RectTransform>();
  EXPECT_FLOAT_EQ(rect.GetRect().width, 20.0f);

  coins.SetText("12345");
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(rect.GetRect().width, 50.0f) << "the fitter ran in the frame of the change";
  EXPECT_NE(ui.Dump().find("text=\"12345\""), std::string::npos);
  // The Transform follows the new rectangle too (the label is centred: its pivot stays put,
  // but a child on its right edge moves with it).
  RectTransform& tip = MakeRect(coins.GetGameObject(), "Tip", {1, 0.5f}, {1, 0.5f}, {4, 4});
  coins.SetText("1");
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(tip.GetTransform().Position().x, 540.0f + 5.0f);
}

TEST_F(CanvasSyncTest, AnUntouchedCanvasIsNotSynced) {
  GameObject& hud = MakeCanvas("HUD", 10);
  GameObject& menu = MakeCanvas("Menu", 0);
  Text& coins = MakeLabel(hud, "Coins", "0");
  MakeLabel(menu, "Title", "Menu");
  loop.Frame(kDt);
  const std::uint64_t hudSyncs = Syncs(hud), menuSyncs = Syncs(menu);

  loop.RunFrames(5, kDt);
  EXPECT_EQ(Syncs(hud), hudSyncs) << "nothing changed: no sync";
  EXPECT_EQ(Syncs(menu), menuSyncs);

  coins.SetText("7");
  loop.Frame(kDt);
  EXPECT_EQ(Syncs(hud), hudSyncs + 1);
  EXPECT_EQ(Syncs(menu), menuSyncs) << "the other canvas was not touched";

  // Setting what is already there, or what only the drawing reads, changes no layout.
  coins.SetText("7");
  coins.SetColor({1, 0, 0, 1});
  loop.Frame(kDt);
  EXPECT_EQ(Syncs(hud), hudSyncs + 1);

  // A change deep in a nested canvas marks the root canvas it belongs to.
  GameObject& popup = menu.CreateChild("Popup");
  popup.AddComponent<RectTransform>();
  popup.AddComponent<Canvas>().SetOverrideSorting(true);
  Text& body = MakeLabel(popup, "Body", "a");
  loop.Frame(kDt);
  const std::uint64_t menuAfterPopup = Syncs(menu);
  body.SetText("abc");
  loop.Frame(kDt);
  EXPECT_EQ(Syncs(menu), menuAfterPopup + 1);
  EXPECT_EQ(popup.GetComponent<Canvas>()->SyncCount(), 0u) << "a nested canvas syncs with its root";
  EXPECT_FLOAT_EQ(body.GetGameObject().GetComponent<RectTransform>()->GetRect().width, 30.0f);
}

TEST_F(CanvasSyncTest, QueriesAnswerForTheNewValuesBeforeTheSync) {
  GameObject& canvas = MakeCanvas("Canvas");
  RectTransform& panel = MakeRect(canvas, "Panel", {0.5f, 0.5f}, {0.5f, 0.5f}, {400, 200});
  RectTransform& fill = MakeRect(panel.GetGameObject(), "Fill", {0, 0}, {1, 1}, {0, 0});
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(fill.WorldRect().width, 400.0f);

  panel.SetSizeDelta({600, 200});
  EXPECT_FLOAT_EQ(fill.GetRect().width, 600.0f) << "a child's rectangle follows its parent's";
  EXPECT_FLOAT_EQ(fill.WorldRect().x, 240.0f);
  ui.SetScreenSize({540, 960});  // half the reference resolution: scale 0.5
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(fill.WorldRect().width, 300.0f);
  EXPECT_FLOAT_EQ(fill.WorldRect().x, 120.0f);
}

TEST_F(CanvasSyncTest, ObjectsThatComeGoOrMoveAreLaidOutAtTheEndOfTheirFrame) {
  GameObject& canvas = MakeCanvas("Canvas");
  GameObject& other = MakeCanvas("Other");
  RectTransform& list =
      MakeRect(canvas, "List", {0.5f, 0.5f}, {0.5f, 0.5f}, {300, 300}, {0, 0}, {0.5f, 1});
  auto& group = list.GetGameObject().AddComponent<engine::ui::VerticalLayoutGroup>();
  group.childForceExpandHeight = false;
  group.childControlHeight = false;
  RectTransform& a = MakeRect(list.GetGameObject(), "A", {0, 1}, {0, 1}, {100, 50});
  RectTransform& b = MakeRect(list.GetGameObject(), "B", {0, 1}, {0, 1}, {100, 50});
  b.GetGameObject().SetActive(false);
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(a.AnchoredPosition().y, -25.0f);

  b.GetGameObject().SetActive(true);
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(b.AnchoredPosition().y, -75.0f) << "activated: placed under A";

  b.GetTransform().SetAsFirstSibling();
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(b.AnchoredPosition().y, -25.0f) << "reordered: placed first";
  EXPECT_FLOAT_EQ(a.AnchoredPosition().y, -75.0f);

  // Moved to another canvas: both canvases sync, the list closes the gap.
  const std::uint64_t otherSyncs = Syncs(other);
  b.GetTransform().SetParent(&other.GetTransform(), false);
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(a.AnchoredPosition().y, -25.0f);
  EXPECT_EQ(Syncs(other), otherSyncs + 1);
  b.SetSizeDelta({80, 80});
  loop.Frame(kDt);
  EXPECT_EQ(Syncs(other), otherSyncs + 2) << "its changes now mark its new canvas";

  // Destroyed: gone from the list without a dangling node.
  engine::Destroy(a.GetGameObject());
  loop.Frame(kDt);
  RectTransform& c = MakeRect(list.GetGameObject(), "C", {0, 1}, {0, 1}, {100, 50});
  loop.Frame(kDt);
  EXPECT_FLOAT_EQ(c.AnchoredPosition().y, -25.0f);
}

TEST_F(CanvasSyncTest, HitTestAndDrawingOrderFollowCanvasesAsTheyComeAndGo) {
  GameObject& back = MakeCanvas("Back", 0);
  GameObject& front = MakeCanvas("Front", 5);
  GameObject& same = MakeCanvas("SameOrderLater", 5);
  MakeImage(back, "B", {200, 200});
  auto& f = MakeImage(front, "F", {200, 200});
  auto names = [&] {
    std::vector<std::string> out;
    for (Canvas* c : ui.CanvasesInDrawOrder()) out.push_back(c->Name());
    return out;
  };
  EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Front", "SameOrderLater"}));
  EXPECT_EQ(ui.Raycast(test_support::Centre()), &f.GetGameObject());

  front.SetActive(false);
  EXPECT_EQ(names(), (std::vector<std::string>{"Back", "SameOrderLater"}));
  EXPECT_EQ(ui.Raycast(test_support::Centre())->Name(), "B");
  front.SetActive(true);
  // Equal orders draw in scene order, whatever order they were enabled in.
  EXPECT_EQ(names(), (std::vector<std::string>{"Back", "Front", "SameOrderLater"}));
  same.GetTransform().SetAsFirstSibling();
  EXPECT_EQ(names(), (std::vector<std::string>{"Back", "SameOrderLater", "Front"}));
  back.GetComponent<Canvas>()->SetSortingOrder(9);
  EXPECT_EQ(names(), (std::vector<std::string>{"SameOrderLater", "Front", "Back"}));
}

}  // namespace
