/*
 * Fills in shape descriptions through chained calls and mixes colours; nothing is drawn here. The
 * static functions start a shape with its geometry, and the setters return the same shape so that
 * calls can follow one another.
 */
#include "engine/render/vector_art.h"

#include <algorithm>

namespace engine::render {

Shape Shape::Ellipse(Vector2 center, Vector2 radii) {
  Shape s;
  s.kind = Kind::Ellipse;
  s.center = center;
  s.radii = radii;
  return s;
}

Shape Shape::RoundedRect(Rect rect, float corner) {
  Shape s;
  s.kind = Kind::RoundedRect;
  s.rect = rect;
  s.corner = corner;
  return s;
}

Shape Shape::Polygon(std::vector<Vector2> points) {
  Shape s;
  s.kind = Kind::Polygon;
  s.points = std::move(points);
  return s;
}

// Replaces any earlier gradient. Both ends get the colour, and soft shapes are painted from `from`
// alone.
Shape& Shape::Solid(Color c) {
  fill = Fill{};
  fill.from = fill.to = c;
  return *this;
}

Shape& Shape::Linear(Vector2 start, Color from, Vector2 end, Color to) {
  fill = Fill{Fill::Kind::Linear, from, to, start, end};
  return *this;
}

Shape& Shape::Radial(Vector2 centre, float innerRadius, float outerRadius, Color from, Color to) {
  fill = Fill{Fill::Kind::Radial, from, to, centre, centre, innerRadius, outerRadius};
  return *this;
}

Shape& Shape::Outline(Color c, float width) {
  outline = c;
  outlineWidth = width;
  return *this;
}

Shape& Shape::Soft(float pixels) {
  // A negative softness counts as zero, a crisp edge.
  softness = std::max(0.0f, pixels);
  return *this;
}

// t is not clamped. Mixing a channel of 0.8 toward 0 with t = 0.25 gives 0.6.
Color Mix(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a};
}

Color Lighter(Color c, float t) { return Mix(c, Color::White(), t); }
Color Darker(Color c, float t) { return Mix(c, Color::Black(), t); }

}  // namespace engine::render
