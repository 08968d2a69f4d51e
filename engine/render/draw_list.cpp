/*
 * Turns drawing calls into records appended in the order they arrive. Rectangles, quads and texts
 * hold their own data, while discs and sprite quads go into side vectors that a command refers to
 * by first index and count, so the three vectors must grow and be cleared together. The sprite
 * helpers reduce to one another, from nine slices to parts to a single quad, and AddSpriteQuad
 * does the batching. TurnSince is the one step that rewrites records already added, from a mark
 * taken earlier.
 */
#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine::render {

// All three go together: a command left behind would index discs or sprites that are gone. Marks
// taken before this no longer fit the list. The background colour is kept.
void DrawList::Clear() {
  m_Commands.clear();
  m_Discs.clear();
  m_Sprites.clear();
}

void DrawList::AddRect(Rect rect, Color color, std::optional<Rect> clip) {
  if (color.a <= 0.0f || rect.width <= 0.0f || rect.height <= 0.0f) return;
  DrawCommand& c = m_Commands.emplace_back();
  c.kind = DrawCommand::Kind::Rect;
  c.rect = rect;
  c.color = color;
  c.clip = clip;
}

void DrawList::AddQuad(const std::array<Vector2, 4>& points, Color color) {
  if (color.a <= 0.0f) return;
  DrawCommand& c = m_Commands.emplace_back();
  c.kind = DrawCommand::Kind::Quad;
  c.points = points;
  c.color = color;
  c.colors = {color, color, color, color};
}

void DrawList::AddQuad(const std::array<Vector2, 4>& points, const std::array<Color, 4>& colors) {
  // One visible corner is enough to keep the quad, since the blend still shows near it.
  if (std::all_of(colors.begin(), colors.end(), [](Color c) { return c.a <= 0.0f; })) return;
  DrawCommand& c = m_Commands.emplace_back();
  c.kind = DrawCommand::Kind::Quad;
  c.points = points;
  c.color = colors[0];
  c.colors = colors;
}

void DrawList::AddText(std::string text, int pixelSize, Rect box, ui::TextAnchor alignment,
                       Color color, std::optional<Rect> clip) {
  if (text.empty() || pixelSize < 1 || color.a <= 0.0f) return;
  DrawCommand& c = m_Commands.emplace_back();
  c.kind = DrawCommand::Kind::Text;
  c.text = std::move(text);
  c.pixelSize = pixelSize;
  c.rect = box;
  c.alignment = alignment;
  c.color = color;
  c.clip = clip;
}

void DrawList::AddIcon(std::string glyphs, int pixelSize, Rect box, Color color,
                       std::optional<Rect> clip) {
  const std::size_t before = m_Commands.size();
  AddText(std::move(glyphs), pixelSize, box, ui::TextAnchor::MiddleCenter, color, clip);
  // AddText may have dropped the text. Without the size check the icon flag would land on an
  // earlier command, or back() would be called on an empty list.
  if (m_Commands.size() > before) m_Commands.back().icon = true;
}

void DrawList::AddDisc(Vector2 center, float radius, Color color) {
  if (radius <= 0.0f || color.a <= 0.0f) return;
  // Only the last command can grow, because joining an older one would draw this disc beneath
  // whatever came between.
  if (m_Commands.empty() || m_Commands.back().kind != DrawCommand::Kind::Discs) {
    DrawCommand& c = m_Commands.emplace_back();
    c.kind = DrawCommand::Kind::Discs;
    c.firstDisc = m_Discs.size();
  }
  m_Discs.push_back(Disc{center, radius, color});
  ++m_Commands.back().discCount;
}

void DrawList::AddSpriteQuad(const SpriteQuad& quad, std::optional<Rect> clip) {
  if (std::all_of(quad.colors.begin(), quad.colors.end(), [](Color c) { return c.a <= 0.0f; })) {
    return;
  }
  // The clip belongs to the whole command, so a sprite with another clip must start a new one even
  // right after other sprites.
  if (m_Commands.empty() || m_Commands.back().kind != DrawCommand::Kind::Sprites ||
      m_Commands.back().clip != clip) {
    DrawCommand& c = m_Commands.emplace_back();
    c.kind = DrawCommand::Kind::Sprites;
    c.firstSprite = m_Sprites.size();
    c.clip = clip;
  }
  m_Sprites.push_back(quad);
  ++m_Commands.back().spriteCount;
}

void DrawList::AddSpritePart(const AtlasRegion& region, Rect part, Rect rect, Color tint,
                             std::optional<Rect> clip) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  // Texture coordinates run down; the part's y runs up from the sprite's bottom.
  const float u0 = region.u + region.uWidth * part.x;
  const float u1 = region.u + region.uWidth * (part.x + part.width);
  // The flip makes the part's top the smaller v. With v 0.2, vHeight 0.4 and the lowest quarter (y
  // 0, height 0.25), v0 is 0.2 + 0.4 * 0.75 = 0.5 and v1 is 0.6.
  const float v0 = region.v + region.vHeight * (1.0f - part.y - part.height);
  const float v1 = region.v + region.vHeight * (1.0f - part.y);
  SpriteQuad q;
  q.points = {Vector2{rect.x, rect.y}, Vector2{rect.x + rect.width, rect.y},
              Vector2{rect.x + rect.width, rect.y + rect.height}, Vector2{rect.x, rect.y + rect.height}};
  // The lower corners come first in points, so they take v1, the larger v.
  q.uv = {Vector2{u0, v1}, Vector2{u1, v1}, Vector2{u1, v0}, Vector2{u0, v0}};
  q.colors = {tint, tint, tint, tint};
  AddSpriteQuad(q, clip);
}

void DrawList::AddSprite(const AtlasRegion& region, Rect rect, Color tint, std::optional<Rect> clip) {
  AddSpritePart(region, {0.0f, 0.0f, 1.0f, 1.0f}, rect, tint, clip);
}

void DrawList::AddSprite(const AtlasRegion& region, const std::array<Vector2, 4>& corners,
                         Color tint, std::optional<Rect> clip) {
  const float u0 = region.u;
  const float u1 = region.u + region.uWidth;
  const float v0 = region.v;
  const float v1 = region.v + region.vHeight;
  SpriteQuad q;
  q.points = corners;
  q.uv = {Vector2{u0, v1}, Vector2{u1, v1}, Vector2{u1, v0}, Vector2{u0, v0}};
  q.colors = {tint, tint, tint, tint};
  AddSpriteQuad(q, clip);
}

void DrawList::AddSliced(const AtlasRegion& region, Rect rect, float border, Color tint,
                         std::optional<Rect> clip) {
  if (rect.width <= 0.0f || rect.height <= 0.0f) return;
  if (region.border <= 0.0f || region.size.x <= 0.0f || region.size.y <= 0.0f) {
    AddSprite(region, rect, tint, clip);
    return;
  }
  // Half the shorter side is the limit, so opposite borders never cross. A border of 12 on a 16 by
  // 40 rectangle becomes 8, which leaves the middle column no width, and AddSpritePart drops those
  // pieces.
  const float b = std::max(0.0f, std::min({border, rect.width * 0.5f, rect.height * 0.5f}));
  // The border as a share of the sprite, sideways and up.
  const float bu = region.border / region.size.x;
  const float bv = region.border / region.size.y;
  const float xs[4] = {rect.x, rect.x + b, rect.x + rect.width - b, rect.x + rect.width};
  const float ys[4] = {rect.y, rect.y + b, rect.y + rect.height - b, rect.y + rect.height};
  // Cuts in the sprite matching the cuts on screen: a border of 8 in a sprite 32 wide gives 0,
  // 0.25, 0.75 and 1.
  const float ps[4] = {0.0f, bu, 1.0f - bu, 1.0f};
  const float qs[4] = {0.0f, bv, 1.0f - bv, 1.0f};
  for (int row = 0; row < 3; ++row) {
    for (int col = 0; col < 3; ++col) {
      const Rect piece{xs[col], ys[row], xs[col + 1] - xs[col], ys[row + 1] - ys[row]};
      const Rect part{ps[col], qs[row], ps[col + 1] - ps[col], qs[row + 1] - qs[row]};
      AddSpritePart(region, part, piece, tint, clip);
    }
  }
}

void DrawList::TurnSince(const Mark& from, const Turn2D& turn) {
  if (turn.IsIdentity()) return;
  for (std::size_t i = from.commands; i < m_Commands.size(); ++i) {
    DrawCommand& c = m_Commands[i];
    switch (c.kind) {
      case DrawCommand::Kind::Rect: {
        // A Rect record cannot hold a slant, so its corners are turned into a quad. A later turn
        // of an enclosing group then finds it under Quad and turns it again.
        const Rect r = c.rect;
        c.kind = DrawCommand::Kind::Quad;
        c.points = {turn.Apply({r.x, r.y}), turn.Apply({r.x + r.width, r.y}),
                    turn.Apply({r.x + r.width, r.y + r.height}), turn.Apply({r.x, r.y + r.height})};
        c.colors = {c.color, c.color, c.color, c.color};
        break;
      }
      case DrawCommand::Kind::Quad:
        for (Vector2& p : c.points) p = turn.Apply(p);
        break;
      case DrawCommand::Kind::Text: {
        // The box keeps its size and stays upright; only its centre moves, and the renderer
        // applies the angle. Angles add up, so nested turns of 10 and 20 degrees give 30.
        const Vector2 centre = turn.Apply(c.rect.Center());
        c.rect.x = centre.x - c.rect.width * 0.5f;
        c.rect.y = centre.y - c.rect.height * 0.5f;
        c.angle += turn.degrees;
        break;
      }
      case DrawCommand::Kind::Discs:
      case DrawCommand::Kind::Sprites:
        break;
    }
  }
  // Walked by their own index and not through the commands: a disc added after the mark may have
  // joined a command from before it, whose earlier discs must stay put. The same holds for the
  // sprites below.
  for (std::size_t i = from.discs; i < m_Discs.size(); ++i) {
    m_Discs[i].center = turn.Apply(m_Discs[i].center);
  }
  for (std::size_t i = from.sprites; i < m_Sprites.size(); ++i) {
    for (Vector2& p : m_Sprites[i].points) p = turn.Apply(p);
  }
}

Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  // Rectangles that merely touch count as apart: spans 0 to 10 and 10 to 20 give x0 = x1 = 10.
  // Returning here also keeps the width and height from going negative.
  if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0.0f, 0.0f};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine::render
