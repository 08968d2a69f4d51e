#pragma once
// Axis-aligned rectangle: position of its lower-left corner and its size (y up), and the turn
// of the plane that a rotated UI object puts on what it draws.

#include <cmath>
#include <numbers>

#include "engine/math/vector.h"

namespace engine {

struct Rect {
  float x = 0.0f;
  float y = 0.0f;
  float width = 0.0f;
  float height = 0.0f;

  constexpr Rect() = default;
  constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
  static constexpr Rect MinMax(Vector2 min, Vector2 max) {
    return {min.x, min.y, max.x - min.x, max.y - min.y};
  }

  constexpr Vector2 Min() const { return {x, y}; }
  constexpr Vector2 Max() const { return {x + width, y + height}; }
  constexpr Vector2 Size() const { return {width, height}; }
  constexpr Vector2 Center() const { return {x + width * 0.5f, y + height * 0.5f}; }
  // Edges included.
  constexpr bool Contains(Vector2 p) const {
    return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height;
  }
  constexpr bool operator==(const Rect&) const = default;
};

// A rotation of the plane followed by a move: p -> R(degrees) p + offset, degrees counter-
// clockwise with y up. The identity turns nothing.
struct Turn2D {
  float degrees = 0.0f;
  float cos = 1.0f;
  float sin = 0.0f;
  Vector2 offset;

  // The turn by `degrees` about `pivot`.
  static Turn2D About(Vector2 pivot, float degrees) {
    const float r = degrees * std::numbers::pi_v<float> / 180.0f;
    Turn2D t;
    t.degrees = degrees;
    t.cos = std::cos(r);
    t.sin = std::sin(r);
    t.offset = {pivot.x - (t.cos * pivot.x - t.sin * pivot.y),
                pivot.y - (t.sin * pivot.x + t.cos * pivot.y)};
    return t;
  }
  bool IsIdentity() const { return degrees == 0.0f && offset.x == 0.0f && offset.y == 0.0f; }
  Vector2 Apply(Vector2 p) const {
    return {cos * p.x - sin * p.y + offset.x, sin * p.x + cos * p.y + offset.y};
  }
  // This turn, then `outer`.
  Turn2D Then(const Turn2D& outer) const {
    Turn2D t;
    t.degrees = degrees + outer.degrees;
    t.cos = outer.cos * cos - outer.sin * sin;
    t.sin = outer.sin * cos + outer.cos * sin;
    t.offset = outer.Apply(offset);
    return t;
  }
  Turn2D Inverse() const {
    Turn2D t;
    t.degrees = -degrees;
    t.cos = cos;
    t.sin = -sin;
    t.offset = {-(cos * offset.x + sin * offset.y), -(-sin * offset.x + cos * offset.y)};
    return t;
  }
};

}  // namespace engine
