#pragma once
// One frame's picture as plain records, in screen pixels with the origin at the lower left
// and y up (the UI's and the cameras' screen space). Whatever knows the scene fills it; the
// renderer only draws it, in the order the commands were added, so the list is the whole
// contract between the game and the window and can be checked without one.
//
//   engine::render::DrawList list;
//   list.AddQuad({{0, 0}, {100, 0}, {80, 300}, {20, 300}}, {0.3f, 0.3f, 0.35f});   // the lane
//   list.AddDisc({50, 40}, 6.0f, {0.2f, 0.5f, 1.0f});                           // a unit
//   list.AddText("x2", 24, engine::Rect{30, 100, 40, 30}, ui::TextAnchor::MiddleCenter, Color::White());
//
// Discs added one after another form one command (a crowd is thousands of them); a rectangle,
// quad or text between them starts a new one. A command may carry a clip rectangle (masks).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/color.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_anchor.h"

namespace engine::render {

struct Disc {
  Vector2 center;
  float radius = 0.0f;
  Color color;
};

struct DrawCommand {
  enum class Kind { Rect, Quad, Text, Discs };
  Kind kind = Kind::Rect;
  Color color;
  // Rect: the rectangle; Text: the box the text is aligned in.
  Rect rect;
  // Quad: lower-left, lower-right, upper-right, upper-left (any convex order works).
  std::array<Vector2, 4> points{};
  // Text.
  std::string text;
  int pixelSize = 0;
  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
  // Discs: the range [firstDisc, firstDisc + discCount) of Discs().
  std::size_t firstDisc = 0;
  std::size_t discCount = 0;
  std::optional<Rect> clip;
};

class DrawList {
 public:
  // The colour the frame starts from.
  Color background{0.10f, 0.11f, 0.14f, 1.0f};

  void Clear();
  void AddRect(Rect rect, Color color, std::optional<Rect> clip = std::nullopt);
  void AddQuad(const std::array<Vector2, 4>& points, Color color);
  // Text drawn in one line per '\n', aligned inside `box`. Nothing for empty text, a size
  // below 1 pixel or a fully transparent colour.
  void AddText(std::string text, int pixelSize, Rect box, ui::TextAnchor alignment, Color color,
               std::optional<Rect> clip = std::nullopt);
  void AddDisc(Vector2 center, float radius, Color color);

  const std::vector<DrawCommand>& Commands() const { return m_Commands; }
  const std::vector<Disc>& Discs() const { return m_Discs; }

 private:
  std::vector<DrawCommand> m_Commands;
  std::vector<Disc> m_Discs;
};

// The overlap of two rectangles (empty, at a's corner, when they do not overlap).
Rect Intersect(Rect a, Rect b);

}  // namespace engine::render
