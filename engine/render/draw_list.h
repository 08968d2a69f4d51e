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
//   list.AddSprite(*atlas.Find("unit"), engine::Rect{40, 60, 20, 24}, Color::White());
//
// Discs added one after another form one command (a crowd is thousands of them), and so do
// sprites of the atlas with the same clip (drawn in one batched call); a command of another
// kind between them starts a new one. A command may carry a clip rectangle (masks).

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vector.h"
#include "engine/render/sprite_atlas.h"
#include "engine/ui/color.h"
#include "engine/ui/rect.h"
#include "engine/ui/text_anchor.h"

namespace engine::render {

struct Disc {
  Vector2 center;
  float radius = 0.0f;
  Color color;
};

// One quad of the atlas: corners lower-left, lower-right, upper-right, upper-left (y up), the
// atlas coordinates of the same corners, and a colour per corner that multiplies the picture.
struct SpriteQuad {
  std::array<Vector2, 4> points{};
  std::array<Vector2, 4> uv{};
  std::array<Color, 4> colors{};
};

struct DrawCommand {
  enum class Kind { Rect, Quad, Text, Discs, Sprites };
  Kind kind = Kind::Rect;
  Color color;
  // Rect: the rectangle; Text: the box the text is aligned in.
  Rect rect;
  // Quad: lower-left, lower-right, upper-right, upper-left (any convex order works).
  std::array<Vector2, 4> points{};
  // Quad: the colour of each corner, blended across (all `color` unless given).
  std::array<Color, 4> colors{};
  // Text.
  std::string text;
  int pixelSize = 0;
  ui::TextAnchor alignment = ui::TextAnchor::MiddleCenter;
  // Text: drawn with the renderer's icon font (the text names glyphs) instead of its font.
  bool icon = false;
  // Text: the box, with its lines, turned by this many degrees (counter-clockwise) about its
  // centre.
  float angle = 0.0f;
  // Discs: the range [firstDisc, firstDisc + discCount) of Discs().
  std::size_t firstDisc = 0;
  std::size_t discCount = 0;
  // Sprites: the range [firstSprite, firstSprite + spriteCount) of Sprites().
  std::size_t firstSprite = 0;
  std::size_t spriteCount = 0;
  std::optional<Rect> clip;
};

class DrawList {
 public:
  // The colour the frame starts from.
  Color background{0.10f, 0.11f, 0.14f, 1.0f};

  void Clear();
  void AddRect(Rect rect, Color color, std::optional<Rect> clip = std::nullopt);
  void AddQuad(const std::array<Vector2, 4>& points, Color color);
  // A quad whose colour runs between its corners' colours.
  void AddQuad(const std::array<Vector2, 4>& points, const std::array<Color, 4>& colors);
  // Text drawn in one line per '\n', aligned inside `box`. Nothing for empty text, a size
  // below 1 pixel or a fully transparent colour.
  void AddText(std::string text, int pixelSize, Rect box, ui::TextAnchor alignment, Color color,
               std::optional<Rect> clip = std::nullopt);
  // An icon: `glyphs` (UTF-8) drawn with the renderer's icon font.
  void AddIcon(std::string glyphs, int pixelSize, Rect box, Color color,
               std::optional<Rect> clip = std::nullopt);
  void AddDisc(Vector2 center, float radius, Color color);
  // A sprite of the atlas stretched over `rect`, its colours multiplied by `tint`.
  void AddSprite(const AtlasRegion& region, Rect rect, Color tint,
                 std::optional<Rect> clip = std::nullopt);
  // Only `part` of the sprite (0..1 of its width and height, y up) over `rect`: a building
  // risen to its fill shows its lower part.
  void AddSpritePart(const AtlasRegion& region, Rect part, Rect rect, Color tint,
                     std::optional<Rect> clip = std::nullopt);
  // A sprite over any four corners (lower-left, lower-right, upper-right, upper-left).
  void AddSprite(const AtlasRegion& region, const std::array<Vector2, 4>& corners, Color tint,
                 std::optional<Rect> clip = std::nullopt);
  // Nine pieces: the region's border keeps `border` screen pixels at each edge (at most half
  // the rectangle), the edges and the middle stretch. A region with no border is stretched.
  void AddSliced(const AtlasRegion& region, Rect rect, float border, Color tint,
                 std::optional<Rect> clip = std::nullopt);
  // Anything of the atlas: the quad as given.
  void AddSpriteQuad(const SpriteQuad& quad, std::optional<Rect> clip = std::nullopt);

  // Where the list stands, so that what is added after can be turned as one (a rotated UI
  // object and its children).
  struct Mark {
    std::size_t commands = 0;
    std::size_t discs = 0;
    std::size_t sprites = 0;
  };
  Mark Here() const { return {m_Commands.size(), m_Discs.size(), m_Sprites.size()}; }
  // Turns everything added since `from`: rectangles become quads, texts turn about their box's
  // centre, sprites and discs move with their corners and centres. Clip rectangles stay as
  // they are.
  void TurnSince(const Mark& from, const Turn2D& turn);

  const std::vector<DrawCommand>& Commands() const { return m_Commands; }
  const std::vector<Disc>& Discs() const { return m_Discs; }
  const std::vector<SpriteQuad>& Sprites() const { return m_Sprites; }

 private:
  std::vector<DrawCommand> m_Commands;
  std::vector<Disc> m_Discs;
  std::vector<SpriteQuad> m_Sprites;
};

// The overlap of two rectangles (empty, at a's corner, when they do not overlap).
Rect Intersect(Rect a, Rect b);

}  // namespace engine::render
