// What a person can press: the query's answers, and that a press at the point it gives reaches
// the element through the UI's own hit test.

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pressable_query.h"
#include "engine/ui/selectable.h"
#include "ui_fixture.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Button;
using engine::ui::PressableQuery;
using test_support::Centre;

struct PressableQueryTest : test_support::UIFixture {
  Button& MakeButton(GameObject& parent, const std::string& name, Vector2 size, Vector2 position,
                     const std::string& label = "") {
    engine::ui::Image& image = MakeImage(parent, name, size, position);
    if (!label.empty()) {
      MakeRect(image.GetGameObject(), "Label", {0, 0}, {1, 1}, {0, 0})
          .GetGameObject()
          .AddComponent<engine::ui::Text>()
          .SetText(label);
    }
    Button& button = image.GetGameObject().AddComponent<Button>();
    button.onClick.Add([this, name] { clicked += name + ";"; });
    return button;
  }
  // Presses where the query says, through the UI's dispatch.
  void PressAt(Vector2 p) {
    ui.PointerDown(p);
    ui.PointerUp(p);
  }
  std::string clicked;
};

TEST_F(PressableQueryTest, OnlyWhatShowsAndIsOnTopIsPressable) {
  GameObject& screen = MakeCanvas("Screen", 0);
  MakeButton(screen, "Covered", {300, 120}, {0, 0});
  MakeButton(screen, "Invisible", {300, 120}, {0, 300}).GetGameObject().GetComponent<engine::ui::Image>()->SetAlpha(0.0f);
  MakeButton(screen, "OffScreen", {300, 120}, {2000, 0});
  MakeButton(screen, "Inactive", {300, 120}, {0, -300}).GetGameObject().SetActive(false);
  // A group at alpha 0 hides its buttons as surely as their own colour.
  GameObject& faded = MakeRect(screen, "Faded", {0, 0}, {1, 1}, {0, 0}).GetGameObject();
  faded.AddComponent<engine::ui::CanvasGroup>().SetAlpha(0.0f);
  MakeButton(faded, "FadedButton", {300, 120}, {0, 600});

  // A full-screen popup above, with its own button.
  GameObject& popup = MakeCanvas("Popup", 10);
  MakeImage(popup, "Blocker", {1080, 1920}).SetColor({0, 0, 0, 0.5f});
  MakeButton(popup, "Accept", {400, 150}, {0, -500}, "OK");
  ui.RefreshCanvases();

  PressableQuery query(ui);
  ASSERT_EQ(query.All().size(), 1u);
  EXPECT_EQ(query.All().front().name, "Accept");
  for (const char* name : {"Covered", "Invisible", "OffScreen", "Inactive", "FadedButton"}) {
    EXPECT_FALSE(query.Find(name)) << name;
  }
  // Found by label as well; the press at its point clicks it.
  const std::optional<engine::ui::Pressable> accept = query.Find("OK");
  ASSERT_TRUE(accept);
  EXPECT_EQ(accept->label, "OK");
  EXPECT_TRUE(accept->interactable);
  EXPECT_TRUE(accept->rect.Contains(accept->point));
  PressAt(accept->point);
  EXPECT_EQ(clicked, "Accept;");

  // With the popup gone the button below it is pressable, and only that one.
  popup.SetActive(false);
  PressableQuery after(ui);
  ASSERT_EQ(after.All().size(), 1u);
  EXPECT_EQ(after.All().front().name, "Covered");
  PressAt(after.All().front().point);
  EXPECT_EQ(clicked, "Accept;Covered;");
}

TEST_F(PressableQueryTest, APartlyCoveredOrClippedButtonIsPressedWhereItShows) {
  GameObject& screen = MakeCanvas("Screen", 0);
  MakeButton(screen, "Wide", {900, 200}, {0, 0});
  // A panel over the button's middle third: its ends still show.
  MakeImage(screen, "Cover", {300, 400}, {0, 0});
  // A list viewport: one row inside it, one scrolled out of it (still on the screen).
  GameObject& viewport = MakeRect(screen, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {0, 600}).GetGameObject();
  viewport.AddComponent<engine::ui::RectMask2D>();
  MakeButton(viewport, "RowIn", {500, 100}, {0, 100});
  MakeButton(viewport, "RowOut", {500, 100}, {0, -300});
  // Half off the left edge of the screen.
  MakeButton(screen, "Edge", {200, 100}, {-540, -600});
  ui.RefreshCanvases();

  PressableQuery query(ui);
  const auto wide = query.Find("Wide");
  ASSERT_TRUE(wide);
  EXPECT_FALSE(std::abs(wide->point.x - Centre().x) < 150.0f) << "not under the cover";
  PressAt(wide->point);
  EXPECT_EQ(clicked, "Wide;");

  EXPECT_TRUE(query.Find("RowIn"));
  EXPECT_FALSE(query.Find("RowOut"));

  const auto edge = query.Find("Edge");
  ASSERT_TRUE(edge);
  EXPECT_FLOAT_EQ(edge->rect.x, 0.0f);
  EXPECT_FLOAT_EQ(edge->rect.width, 100.0f) << "only the half on the screen";
  PressAt(edge->point);
  EXPECT_EQ(clicked, "Wide;Edge;");
}

TEST_F(PressableQueryTest, AGreyedButtonIsPressableButSaysItDoesNotAct) {
  GameObject& screen = MakeCanvas("Screen", 0);
  MakeButton(screen, "Claim", {300, 120}, {0, 0}).SetInteractable(false);
  ui.RefreshCanvases();
  PressableQuery query(ui);
  const auto claim = query.Find("Claim");
  ASSERT_TRUE(claim);
  EXPECT_FALSE(claim->interactable);
  PressAt(claim->point);
  EXPECT_EQ(clicked, "");
  EXPECT_EQ(query.HitAt(claim->point), claim->object);
  EXPECT_EQ(query.Of(*claim->object)->name, "Claim");
}

}  // namespace
