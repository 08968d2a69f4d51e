#pragma once
// Small builders for screens that make their widget trees in code: a centred rectangle, a text,
// a panel and a button with a label, each a child of `parent`.

#include <string>

#include "engine/math/vector.h"

namespace engine {
class GameObject;
}
namespace engine::ui {
class Button;
class Image;
class ScrollRect;
class Text;
}  // namespace engine::ui

namespace engine::ui::build {

engine::GameObject& Rect(engine::GameObject& parent, const std::string& name,
                         engine::Vector2 size, engine::Vector2 position);
engine::ui::Text& Label(engine::GameObject& parent, const std::string& name,
                        const std::string& text, engine::Vector2 position, int fontSize = 48);
engine::ui::Image& Panel(engine::GameObject& parent, const std::string& name,
                         engine::Vector2 size, engine::Vector2 position);
// A list that scrolls: a viewport of `size` at `position` whose content (named `contentName`,
// as wide as the viewport, anchored at its top and growing down) is the scroll rect's.
engine::ui::ScrollRect& ScrollList(engine::GameObject& parent, const std::string& name,
                                   const std::string& contentName, engine::Vector2 size,
                                   engine::Vector2 position);
engine::ui::Button& LabelledButton(engine::GameObject& parent, const std::string& name,
                                   const std::string& label, engine::Vector2 position,
                                   engine::Vector2 size = {520, 140});

}  // namespace engine::ui::build
