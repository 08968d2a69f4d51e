#pragma once
// Turns the UI tree into draw commands: canvases in the UI system's drawing order, inside a
// canvas parents before children and earlier siblings before later ones (the order the hit
// test reads backwards), nested canvases with their own sorting in their own turn. Images
// draw as their rectangle in their colour (a sprite name alone has no picture to show; filled
// images show their horizontal or vertical fill), texts in their rectangle with their
// alignment at font size × canvas scale, and a selectable with no graphic of its own as a
// plain panel so that it can be seen and clicked. Canvas groups multiply alpha down the tree;
// masks clip what is below them to their rectangle, and a Mask that hides its graphic does
// not draw it. Reading only: painting never changes the tree.
//
// With a style (an atlas holding UiArt()), images and panels are drawn as rounded, outlined
// sprites tinted by their colour, buttons with light from above over a soft shadow, images
// covering most of the screen as a gradient, images whose sprite the style knows as an icon as
// that icon, and larger texts over a faint shadow. Without one everything is flat.
//
//   engine::render::DrawList list;
//   engine::render::PaintUI(uiSystem, list, &style);   // &style may be null

#include "engine/render/draw_list.h"
#include "engine/render/ui_art.h"

namespace engine::ui {
class UISystem;
}

namespace engine::render {

void PaintUI(const ui::UISystem& ui, DrawList& out, const UiStyle* style = nullptr);

}  // namespace engine::render
