/*
 * Loads a small widget tree from JSON text and checks the objects and components that come out of
 * it. The component types are registered first, the text is parsed into a template, and the
 * template is then instantiated in the fixture's scene. The checks read single components found by
 * object name, then the log, and last the text dump of the live UI. One field is malformed on
 * purpose, so the same load also covers the fallback to a default.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/scene/component_registry.h"
#include "engine/scene/scene_manager.h"
#include "engine/scene/template.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"
#include "engine/ui/ui_components.h"
#include "ui_fixture.h"

namespace {

using test_support::UIFixture;

class UITemplateTest : public UIFixture {};

TEST_F(UITemplateTest, WidgetTreesLoadFromJsonAndBadFieldsKeepDefaults) {
  // The capture has to exist before the template is loaded, because the last checks look for a
  // message logged on the way.
  engine::log::Capture capture;
  engine::ComponentRegistry registry;
  // Loading looks up each "type" string in this registry, so the UI types go in before FromJson
  // runs.
  engine::ui::RegisterUIComponents(registry);
  const auto tree = nlohmann::json::parse(R"({
    "name": "Shop",
    "components": [
      {"type": "RectTransform"}, {"type": "Canvas", "sortingOrder": 3},
      {"type": "CanvasScaler", "screenMatchMode": "Expand"}
    ],
    "children": [
      {"name": "List", "components": [
         {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
         {"type": "Image", "sprite": "panel", "color": [1, 0, 0]},
         {"type": "ScrollRect", "content": "Content", "horizontal": false,
          "movementType": "Clamped"}],
       "children": [
         {"name": "Content", "components": [
            {"type": "RectTransform", "sizeDelta": [0, 4000], "anchorMin": [0, 1],
             "anchorMax": [1, 1], "pivot": [0.5, 1]}]},
         {"name": "Buy", "components": [
            {"type": "RectTransform", "sizeDelta": [200, "wide"]},
            {"type": "Text", "text": "<b>Buy</b>", "fontSize": 48},
            {"type": "Button", "interactable": false}]}
       ]}
    ]})");
  engine::Template shop = engine::Template::FromJson("Shop", tree, registry);
  engine::GameObject* root = loop.Scenes().Instantiate(shop);
  ASSERT_NE(root, nullptr);

  auto* canvas = root->GetComponent<engine::ui::Canvas>();
  ASSERT_NE(canvas, nullptr);
  EXPECT_EQ(canvas->SortingOrder(), 3);
  engine::GameObject* list = root->FindInChildren("List");
  auto* scroll = list->GetComponent<engine::ui::ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  // The JSON names the content object by a string, and the loaded component holds the object
  // itself. The name belongs to a child listed after the component that refers to it.
  ASSERT_NE(scroll->Content(), nullptr);
  EXPECT_EQ(scroll->Content()->Name(), "Content");
  EXPECT_FALSE(scroll->horizontal);
  EXPECT_EQ(scroll->movementType, engine::ui::ScrollRect::MovementType::Clamped);
  // Three colour numbers are enough: the missing alpha becomes 1.
  EXPECT_EQ(list->GetComponent<engine::ui::Image>()->GetColor(), (engine::Color{1, 0, 0, 1}));

  engine::GameObject* buy = root->FindInChildren("Buy");
  EXPECT_FALSE(buy->GetComponent<engine::ui::Button>()->Interactable());
  EXPECT_EQ(buy->GetComponent<engine::ui::Text>()->GetText(), "<b>Buy</b>");
  // The malformed size keeps its default and says so.
  EXPECT_EQ(buy->GetComponent<engine::ui::RectTransform>()->SizeDelta(),
            (engine::Vector2{100, 100}));
  // In [200, "wide"] the first number is valid, yet the whole field is refused: the size is 100 x
  // 100, not 200 x 100.
  EXPECT_TRUE(capture.Contains("field 'sizeDelta' has the wrong type"));

  EXPECT_NE(ui.Dump().find("    Buy [Text text=\"<b>Buy</b>\" size=48] [Button not-interactable]"),
            std::string::npos);
}

}  // namespace
