#pragma once
// Pictures described as vector shapes, so that the game's art is drawn by our own code at start
// instead of coming from authored picture files. A description is a list of shapes painted in
// order in the sprite's own pixels (origin at the upper left, y down, as a picture is stored);
// each shape has a fill (flat, or a linear or radial gradient between two colours), an optional
// outline, and an optional soft edge that fades it out over a few pixels (shadows, glows).
//
//   engine::render::SpriteDescription coin{"coin", 32, 32};
//   coin.Add(Shape::Ellipse({16, 16}, {14, 14})
//                .Radial({12, 10}, 1.0f, 16.0f, {1.0f, 0.95f, 0.6f}, {0.85f, 0.6f, 0.1f})
//                .Outline({0.45f, 0.3f, 0.05f}, 1.5f));
//
// SpriteAtlas renders descriptions (anti-aliased, with Cairo) into one picture.

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/color.h"
#include "engine/ui/rect.h"

namespace engine::render {

struct Fill {
  enum class Kind { Solid, Linear, Radial };
  Kind kind = Kind::Solid;
  Color from = Color::White();
  Color to = Color::White();
  // Linear: the colour runs from `start` (from) to `end` (to). Radial: circles around `start`,
  // `from` at radius `innerRadius`, `to` at `outerRadius`.
  Vector2 start;
  Vector2 end;
  float innerRadius = 0.0f;
  float outerRadius = 0.0f;
};

struct Shape {
  enum class Kind { Ellipse, RoundedRect, Polygon };
  Kind kind = Kind::Ellipse;
  // Ellipse.
  Vector2 center;
  Vector2 radii;
  // RoundedRect: x, y is the upper left corner (y down); `corner` is the corners' radius.
  Rect rect;
  float corner = 0.0f;
  // Polygon, closed.
  std::vector<Vector2> points;

  Fill fill;
  std::optional<Color> outline;
  float outlineWidth = 0.0f;
  // Pixels over which the shape fades out past its edge (0: a crisp anti-aliased edge).
  float softness = 0.0f;

  static Shape Ellipse(Vector2 center, Vector2 radii);
  static Shape Circle(Vector2 center, float radius) { return Ellipse(center, {radius, radius}); }
  static Shape RoundedRect(Rect rect, float corner);
  static Shape Polygon(std::vector<Vector2> points);

  Shape& Solid(Color c);
  Shape& Linear(Vector2 start, Color from, Vector2 end, Color to);
  Shape& Radial(Vector2 center, float innerRadius, float outerRadius, Color from, Color to);
  Shape& Outline(Color c, float width);
  Shape& Soft(float pixels);
};

struct SpriteDescription {
  SpriteDescription() = default;
  SpriteDescription(std::string name_, int width_, int height_, float border_ = 0.0f)
      : name(std::move(name_)), width(width_), height(height_), border(border_) {}

  std::string name;
  int width = 0;
  int height = 0;
  std::vector<Shape> shapes;
  // Drawn nine-sliced: this many of the sprite's pixels at each edge keep their size.
  float border = 0.0f;

  Shape& Add(Shape shape) { return shapes.emplace_back(std::move(shape)); }
};

// A colour mixed toward another (t = 0: a, t = 1: b), alpha of a kept.
Color Mix(Color a, Color b, float t);
Color Lighter(Color c, float t = 0.35f);
Color Darker(Color c, float t = 0.35f);

}  // namespace engine::render
