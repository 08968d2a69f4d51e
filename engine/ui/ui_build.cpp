/*
 * Builds small widget trees in code. Rect makes a child with a centred RectTransform, and the
 * other builders start from it and add their own components, so size and position mean the same
 * for each: a full size, and an offset from the parent's centre.
 */
#include "engine/ui/ui_build.h"

#include "engine/scene/game_object.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/scroll_rect.h"
#include "engine/ui/selectable.h"

namespace engine::ui::build {

engine::GameObject& Rect(engine::GameObject& parent, const std::string& name,
                         engine::Vector2 size, engine::Vector2 position) {
  engine::GameObject& go = parent.CreateChild(name);
  auto& rect = go.AddComponent<engine::ui::RectTransform>();
  // With both anchors on one point the rectangle does not stretch with its parent, so a size delta
  // of {900, 90} is its whole size.
  rect.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  rect.SetSizeDelta(size);
  rect.SetAnchoredPosition(position);
  return go;
}

engine::ui::ScrollRect& ScrollList(engine::GameObject& parent, const std::string& name,
                                   const std::string& contentName, engine::Vector2 size,
                                   engine::Vector2 position) {
  engine::GameObject& view = Rect(parent, name, size, position);
  // The content starts with no height, which is left to whatever fills the list.
  engine::GameObject& content = Rect(view, contentName, {size.x, 0}, {0, 0});
  auto& contentRect = *content.GetComponent<engine::ui::RectTransform>();
  contentRect.SetAnchors({0.5f, 1.0f}, {0.5f, 1.0f});
  // The pivot on the top edge holds that edge still: a content 600 high reaches 600 down from the
  // view's top.
  contentRect.SetPivot({0.5f, 1.0f});
  auto& scroll = view.AddComponent<engine::ui::ScrollRect>();
  scroll.SetViewport(view.GetComponent<engine::ui::RectTransform>());
  scroll.SetContent(&contentRect);
  return scroll;
}

engine::ui::Text& Label(engine::GameObject& parent, const std::string& name,
                        const std::string& text, engine::Vector2 position, int fontSize) {
  auto& label = Rect(parent, name, {900, 90}, position).AddComponent<engine::ui::Text>();
  label.SetText(text);
  label.SetFontSize(fontSize);
  label.SetAlignment(engine::ui::TextAnchor::MiddleCenter);
  return label;
}

engine::ui::Image& Panel(engine::GameObject& parent, const std::string& name,
                         engine::Vector2 size, engine::Vector2 position) {
  return Rect(parent, name, size, position).AddComponent<engine::ui::Image>();
}

engine::ui::Button& LabelledButton(engine::GameObject& parent, const std::string& name,
                                   const std::string& label, engine::Vector2 position,
                                   engine::Vector2 size) {
  engine::ui::Image& image = Panel(parent, name, size, position);
  image.SetColor({0.2f, 0.55f, 0.95f, 1.0f});
  // The label is wider than most buttons: only the button takes presses, so that a label never
  // covers the button beside it.
  Label(image.GetGameObject(), "Label", label, {0, 0}, 52).SetRaycastTarget(false);
  // The button joins the image's object, so the image is what a hit test finds for it.
  return image.GetGameObject().AddComponent<engine::ui::Button>();
}

}  // namespace engine::ui::build
