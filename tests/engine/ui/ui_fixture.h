#pragma once
// Builds small UI trees on a real frame loop for the UI tests.

#include <gtest/gtest.h>

#include <string>

#include "engine/scene/game_object.h"
#include "engine/time/frame_loop.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_system.h"

namespace test_support {

using engine::GameObject;
using engine::Vector2;
using engine::ui::RectTransform;

class UIFixture : public ::testing::Test {
 protected:
  UIFixture() : ui(loop.Scenes()) { ui.Attach(loop); }

  // A root canvas with the usual scaler (1080 x 1920, expand).
  GameObject& MakeCanvas(const std::string& name, int order = 0) {
    GameObject& go = loop.Scenes().CreateGameObject(name);
    go.AddComponent<RectTransform>();
    auto& canvas = go.AddComponent<engine::ui::Canvas>();
    canvas.SetSortingOrder(order);
    go.AddComponent<engine::ui::CanvasScaler>();
    ui.RefreshCanvases();
    return go;
  }

  // A child rectangle: anchors, size delta, anchored position, pivot.
  RectTransform& MakeRect(GameObject& parent, const std::string& name, Vector2 anchorMin,
                          Vector2 anchorMax, Vector2 sizeDelta, Vector2 position = {0, 0},
                          Vector2 pivot = {0.5f, 0.5f}) {
    GameObject& go = parent.CreateChild(name);
    auto& r = go.AddComponent<RectTransform>();
    r.SetAnchors(anchorMin, anchorMax);
    r.SetSizeDelta(sizeDelta);
    r.SetAnchoredPosition(position);
    r.SetPivot(pivot);
    return r;
  }

  // A centred image of the given size at a position from the parent's centre.
  engine::ui::Image& MakeImage(GameObject& parent, const std::string& name, Vector2 size,
                               Vector2 position = {0, 0}) {
    RectTransform& r = MakeRect(parent, name, {0.5f, 0.5f}, {0.5f, 0.5f}, size, position);
    return r.GetGameObject().AddComponent<engine::ui::Image>();
  }

  engine::FrameLoop loop;
  engine::ui::UISystem ui;
};

// Screen point at the centre of the screen (1080 x 1920) plus an offset.
inline Vector2 Centre(float dx = 0.0f, float dy = 0.0f) {
  return {540.0f + dx, 960.0f + dy};
}

}  // namespace test_support
