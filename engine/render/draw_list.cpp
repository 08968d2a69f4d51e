#include "engine/render/draw_list.h"

#include <algorithm>

namespace engine::render {

void DrawList::Clear() {
  m_Commands.clear();
  m_Discs.clear();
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

void DrawList::AddDisc(Vector2 center, float radius, Color color) {
  if (radius <= 0.0f || color.a <= 0.0f) return;
  if (m_Commands.empty() || m_Commands.back().kind != DrawCommand::Kind::Discs) {
    DrawCommand& c = m_Commands.emplace_back();
    c.kind = DrawCommand::Kind::Discs;
    c.firstDisc = m_Discs.size();
  }
  m_Discs.push_back(Disc{center, radius, color});
  ++m_Commands.back().discCount;
}

Rect Intersect(Rect a, Rect b) {
  const float x0 = std::max(a.x, b.x);
  const float y0 = std::max(a.y, b.y);
  const float x1 = std::min(a.x + a.width, b.x + b.width);
  const float y1 = std::min(a.y + a.height, b.y + b.height);
  if (x1 <= x0 || y1 <= y0) return {a.x, a.y, 0.0f, 0.0f};
  return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace engine::render
