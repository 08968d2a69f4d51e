/*
 * A colour value whose arithmetic works channel by channel, alpha included, without clamping; Lerp
 * is built on those operators.
 */
#pragma once
// RGBA colour with float channels in 0..1 (values outside are kept; tweens may overshoot).

namespace engine {

struct Color {
  float r = 1.0f;
  float g = 1.0f;
  float b = 1.0f;
  float a = 1.0f;

  constexpr Color() = default;
  constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) : r(r_), g(g_), b(b_), a(a_) {}

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  constexpr Color operator+(Color o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(Color o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr bool operator==(const Color&) const = default;

  // Only t is clamped, not the channels: from 0.2 to 0.6, t = 0.5 gives 0.4 and t = 1.5 stops at
  // 0.6.
  static Color Lerp(Color x, Color y, float t) {
    t = t < 0.0f ? 0.0f : (t > 1.0f ? 1.0f : t);
    return x + (y - x) * t;
  }
};

}  // namespace engine
