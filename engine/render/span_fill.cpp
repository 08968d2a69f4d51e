#include "engine/render/span_fill.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>

namespace engine::render {

namespace {

// Channels carried in 16.16 fixed point along a row.
constexpr float kOne = 65536.0f;

int Channel255(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

PixelLayout PixelLayout::Of(std::uint32_t sdlFormat) {
  PixelLayout layout;
  SDL_PixelFormat* f = SDL_AllocFormat(sdlFormat);
  if (!f) return layout;
  if (f->BytesPerPixel == 4) {
    layout.rShift = f->Rshift;
    layout.gShift = f->Gshift;
    layout.bShift = f->Bshift;
    layout.alpha = f->Amask != 0;
    layout.aShift = layout.alpha ? f->Ashift : 0;
  }
  SDL_FreeFormat(f);
  return layout;
}

std::uint32_t PixelLayout::Pack(Color c) const {
  std::uint32_t p = static_cast<std::uint32_t>(Channel255(c.r)) << rShift |
                    static_cast<std::uint32_t>(Channel255(c.g)) << gShift |
                    static_cast<std::uint32_t>(Channel255(c.b)) << bShift;
  if (alpha) p |= static_cast<std::uint32_t>(Channel255(c.a)) << aShift;
  return p;
}

void FillTriangle(std::uint32_t* pixels, int pitch, int width, int height,
                  const std::array<Vector2, 3>& p, const std::array<Color, 3>& colors,
                  const PixelLayout& layout) {
  // Twice the signed area: nothing to fill for a degenerate triangle.
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) return;
  // Each channel as a plane over the picture: value = ax * x + ay * y + c (0..255).
  struct Plane {
    float ax, ay, c;
  };
  auto plane = [&](float v0, float v1, float v2) {
    const float ax = ((v1 - v0) * (p[2].y - p[0].y) - (v2 - v0) * (p[1].y - p[0].y)) / area;
    const float ay = ((v2 - v0) * (p[1].x - p[0].x) - (v1 - v0) * (p[2].x - p[0].x)) / area;
    return Plane{ax, ay, v0 - ax * p[0].x - ay * p[0].y};
  };
  auto channel = [&](float Color::*ch) {
    return plane(std::clamp(colors[0].*ch, 0.0f, 1.0f) * 255.0f, std::clamp(colors[1].*ch, 0.0f, 1.0f) * 255.0f,
                 std::clamp(colors[2].*ch, 0.0f, 1.0f) * 255.0f);
  };
  const Plane planes[4] = {channel(&Color::r), channel(&Color::g), channel(&Color::b), channel(&Color::a)};
  const int shifts[4] = {layout.rShift, layout.gShift, layout.bShift, layout.aShift};
  const int channels = layout.alpha ? 4 : 3;

  const float top = std::min({p[0].y, p[1].y, p[2].y});
  const float bottom = std::max({p[0].y, p[1].y, p[2].y});
  const int y0 = std::max(0, static_cast<int>(std::ceil(top - 0.5f)));
  const int y1 = std::min(height, static_cast<int>(std::ceil(bottom - 0.5f)));
  for (int y = y0; y < y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    // Where the row's centre line crosses the edges.
    float left = 1e30f;
    float right = -1e30f;
    for (int e = 0; e < 3; ++e) {
      const Vector2 a = p[static_cast<std::size_t>(e)];
      const Vector2 b = p[static_cast<std::size_t>((e + 1) % 3)];
      if ((yc < a.y) == (yc < b.y)) continue;  // the edge does not cross the row
      const float x = a.x + (yc - a.y) * (b.x - a.x) / (b.y - a.y);
      left = std::min(left, x);
      right = std::max(right, x);
    }
    if (!(right > left)) continue;
    const int x0 = std::max(0, static_cast<int>(std::ceil(left - 0.5f)));
    const int x1 = std::min(width, static_cast<int>(std::ceil(right - 0.5f)));
    if (x1 <= x0) continue;
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const float xc = static_cast<float>(x0) + 0.5f;
    std::int32_t value[4] = {};
    std::int32_t step[4] = {};
    bool flat = true;
    for (int k = 0; k < channels; ++k) {
      const Plane& pl = planes[k];
      // Kept inside 0..255 over the whole span (its ends may lie a little outside the triangle),
      // so that the steps between them stay inside too.
      const float first = std::clamp(pl.ax * xc + pl.ay * yc + pl.c, 0.0f, 255.0f);
      const float last = std::clamp(pl.ax * (static_cast<float>(x1) - 0.5f) + pl.ay * yc + pl.c, 0.0f, 255.0f);
      value[k] = static_cast<std::int32_t>((first + 0.5f) * kOne);
      // Less than half a level over the whole span: one colour.
      if (std::fabs(last - first) < 0.5f || x1 - x0 < 2) continue;
      step[k] = static_cast<std::int32_t>((last - first) / static_cast<float>(x1 - x0 - 1) * kOne);
      flat = false;
    }
    if (flat) {
      std::uint32_t c = 0;
      for (int k = 0; k < channels; ++k) c |= static_cast<std::uint32_t>(value[k] >> 16) << shifts[k];
      std::fill(row + x0, row + x1, c);
      continue;
    }
    std::int32_t r = value[0], g = value[1], b = value[2], a = value[3];
    for (int x = x0; x < x1; ++x) {
      row[x] = static_cast<std::uint32_t>(r >> 16) << shifts[0] | static_cast<std::uint32_t>(g >> 16) << shifts[1] |
               static_cast<std::uint32_t>(b >> 16) << shifts[2] | static_cast<std::uint32_t>(a >> 16) << shifts[3];
      r += step[0];
      g += step[1];
      b += step[2];
      a += step[3];
    }
  }
}

}  // namespace engine::render
