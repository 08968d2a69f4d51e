// A query kept and refreshed (the scripted player looks every few frames) reuses its storage:
// once it has seen a screen, looking at it again allocates nothing, and what a slot held for
// an earlier look never shows in a later one. Counted with a replaced global operator new that
// counts only while a test asks it to (defined here for this executable).

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/pressable_query.h"
#include "engine/ui/selectable.h"
#include "ui_fixture.h"
#define VELMORA_REPLACE_OPERATOR_NEW
#include "tests/support/alloc_counter.h"

namespace {

using engine::GameObject;
using engine::Vector2;
using engine::ui::Button;
using engine::ui::PressableQuery;
using test_support::AllocationCounter;

struct PressableQueryRefreshTest : test_support::UIFixture {
  Button& MakeButton(GameObject& parent, const std::string& name, Vector2 size, Vector2 position,
                     const std::string& label = "") {
    engine::ui::Image& image = MakeImage(parent, name, size, position);
    if (!label.empty()) {
      labels.push_back(&MakeRect(image.GetGameObject(), "Label", {0, 0}, {1, 1}, {0, 0})
                            .GetGameObject()
                            .AddComponent<engine::ui::Text>());
      labels.back()->SetText(label);
    }
    return image.GetGameObject().AddComponent<Button>();
  }

  // What a query answers, in a form to compare.
  static std::vector<std::string> Answers(const PressableQuery& query) {
    std::vector<std::string> out;
    for (const engine::ui::Pressable& p : query.All()) {
      out.push_back(p.name + "|" + p.label + "|" + std::to_string(p.point.x) + "," +
                    std::to_string(p.point.y) + (p.interactable ? "" : "|greyed"));
    }
    return out;
  }

  std::vector<engine::ui::Text*> labels;
};

TEST_F(PressableQueryRefreshTest, ARefreshedQueryAllocatesNothingAndAnswersAsANewOne) {
  // Names and labels longer than a string keeps inline, rich-text tags, a list under a mask, a
  // greyed button and a popup on its own canvas above the screen.
  GameObject& screen = MakeCanvas("Screen", 0);
  MakeButton(screen, "CollectRewardButtonLongName", {600, 150}, {0, 600},
             "<b>COLLECT YOUR REWARD</b>");
  GameObject& viewport =
      MakeRect(screen, "Viewport", {0.5f, 0.5f}, {0.5f, 0.5f}, {600, 400}, {0, 0}).GetGameObject();
  viewport.AddComponent<engine::ui::RectMask2D>();
  for (int i = 0; i < 4; ++i) {
    MakeButton(viewport, "ListRowButtonNumber" + std::to_string(i), {500, 90}, {0, 150.0f - 100.0f * i},
               "ROW LABEL LONGER THAN INLINE " + std::to_string(i));
  }
  MakeButton(screen, "GreyedUpgradeButton", {300, 120}, {0, -600}, "UPGRADE NOT AFFORDABLE")
      .SetInteractable(false);
  GameObject& popup = MakeCanvas("Popup", 10);
  MakeButton(popup, "PopupCloseButtonLongName", {120, 120}, {400, 800});
  ui.RefreshCanvases();

  PressableQuery kept;
  kept.Refresh(ui);
  ASSERT_EQ(kept.All().size(), 7u);
  AllocationCounter::Start();
  kept.Refresh(ui);
  kept.Refresh(ui);
  AllocationCounter::Stop();
  EXPECT_EQ(AllocationCounter::Count(), 0);
  EXPECT_EQ(Answers(kept), Answers(PressableQuery(ui)));

  // The screen changes: fewer elements, one label gone, one longer. The kept query answers
  // what a new one does, with nothing left over from its slots.
  popup.SetActive(false);
  labels.front()->GetGameObject().SetActive(false);
  labels[1]->SetText("A MUCH LONGER LABEL THAN THE ROW HAD BEFORE IT CHANGED");
  ui.RefreshCanvases();
  kept.Refresh(ui);
  const std::vector<std::string> fresh = Answers(PressableQuery(ui));
  EXPECT_EQ(Answers(kept), fresh);
  ASSERT_EQ(kept.All().size(), 6u);
  EXPECT_TRUE(kept.Find("CollectRewardButtonLongName"));
  EXPECT_EQ(kept.Find("CollectRewardButtonLongName")->label, "");
  EXPECT_FALSE(kept.Find("PopupCloseButtonLongName"));
  EXPECT_EQ(kept.Find("ListRowButtonNumber0")->label,
            "A MUCH LONGER LABEL THAN THE ROW HAD BEFORE IT CHANGED");
}

}  // namespace
