#include "engine/render/span_fill.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
  // Each edge from its upper end down (so that two triangles sharing it find the same
  // crossings), with its run across per pixel down; level edges cross no row.
  struct Edge {
    Vector2 from;
    float toY = 0.0f;
    float slope = 0.0f;
  };
  Edge edges[3];
  int edgeCount = 0;
  for (int e = 0; e < 3; ++e) {
    Vector2 a = p[static_cast<std::size_t>(e)];
    Vector2 b = p[static_cast<std::size_t>((e + 1) % 3)];
    if (a.y == b.y) continue;
    if (b.y < a.y) std::swap(a, b);
    edges[edgeCount++] = {a, b.y, (b.x - a.x) / (b.y - a.y)};
  }
  for (int y = y0; y < y1; ++y) {
    const float yc = static_cast<float>(y) + 0.5f;
    // Where the row's centre line crosses the edges.
    float left = 1e30f;
    float right = -1e30f;
    for (int e = 0; e < edgeCount; ++e) {
      const Edge& edge = edges[e];
      if (yc < edge.from.y || !(yc < edge.toY)) continue;  // the edge does not cross the row
      const float x = edge.from.x + (yc - edge.from.y) * edge.slope;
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
    const float perPixel = x1 - x0 > 1 ? 1.0f / static_cast<float>(x1 - x0 - 1) : 0.0f;
    for (int k = 0; k < channels; ++k) {
      const Plane& pl = planes[k];
      // Kept inside 0..255 over the whole span (its ends may lie a little outside the triangle),
      // so that the steps between them stay inside too.
      const float first = std::clamp(pl.ax * xc + pl.ay * yc + pl.c, 0.0f, 255.0f);
      const float last = std::clamp(pl.ax * (static_cast<float>(x1) - 0.5f) + pl.ay * yc + pl.c, 0.0f, 255.0f);
      value[k] = static_cast<std::int32_t>((first + 0.5f) * kOne);
      // Less than half a level over the whole span: one colour.
      if (std::fabs(last - first) < 0.5f || x1 - x0 < 2) continue;
      step[k] = static_cast<std::int32_t>((last - first) * perPixel * kOne);
      flat = false;
    }
    if (flat) {
      std::uint32_t c = 0;
      for (int k = 0; k < channels; ++k) c |= static_cast<std::uint32_t>(value[k] >> 16) << shifts[k];
      std::fill(row + x0, row + x1, c);
      continue;
    }
    std::int32_t r = value[0], g = value[1], b = value[2], a = value[3];
    int x = x0;
#if defined(__SSE2__)
    // Four pixels at a time: each channel's four values a step apart, shifted into place.
    {
      auto start = [](std::int32_t v, std::int32_t s) { return _mm_setr_epi32(v, v + s, v + 2 * s, v + 3 * s); };
      __m128i vr = start(r, step[0]), vg = start(g, step[1]), vb = start(b, step[2]), va = start(a, step[3]);
      const __m128i sr = _mm_set1_epi32(step[0] * 4), sg = _mm_set1_epi32(step[1] * 4);
      const __m128i sb = _mm_set1_epi32(step[2] * 4), sa = _mm_set1_epi32(step[3] * 4);
      const __m128i shr = _mm_cvtsi32_si128(shifts[0]), shg = _mm_cvtsi32_si128(shifts[1]);
      const __m128i shb = _mm_cvtsi32_si128(shifts[2]), sha = _mm_cvtsi32_si128(shifts[3]);
      for (; x + 4 <= x1; x += 4) {
        __m128i px = _mm_sll_epi32(_mm_srli_epi32(vr, 16), shr);
        px = _mm_or_si128(px, _mm_sll_epi32(_mm_srli_epi32(vg, 16), shg));
        px = _mm_or_si128(px, _mm_sll_epi32(_mm_srli_epi32(vb, 16), shb));
        px = _mm_or_si128(px, _mm_sll_epi32(_mm_srli_epi32(va, 16), sha));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(row + x), px);
        vr = _mm_add_epi32(vr, sr);
        vg = _mm_add_epi32(vg, sg);
        vb = _mm_add_epi32(vb, sb);
        va = _mm_add_epi32(va, sa);
      }
      const std::int32_t done = x - x0;
      r += step[0] * done;
      g += step[1] * done;
      b += step[2] * done;
      a += step[3] * done;
    }
#endif
    for (; x < x1; ++x) {
      row[x] = static_cast<std::uint32_t>(r >> 16) << shifts[0] | static_cast<std::uint32_t>(g >> 16) << shifts[1] |
               static_cast<std::uint32_t>(b >> 16) << shifts[2] | static_cast<std::uint32_t>(a >> 16) << shifts[3];
      r += step[0];
      g += step[1];
      b += step[2];
      a += step[3];
    }
  }
}

namespace {

// Two channels of a packed pixel at a time (bits 0-7 and 16-23): a + (b - a) * f / 256.
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  const std::uint32_t rb = (((a & 0xff00ffu) * (256u - f) + (b & 0xff00ffu) * f) >> 8) & 0xff00ffu;
  const std::uint32_t ag = (((a >> 8) & 0xff00ffu) * (256u - f) + ((b >> 8) & 0xff00ffu) * f) & 0xff00ff00u;
  return rb | ag;
}

// Two channels times k / 255, rounded.
std::uint32_t Scale(std::uint32_t pair, std::uint32_t k) {
  std::uint32_t x = pair * k + 0x800080u;
  return ((x + ((x >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
}

}  // namespace

bool IsLevelQuad(const std::array<Vector2, 4>& p, const std::array<Vector2, 4>& uv) {
  const bool level = p[0].y == p[1].y && p[2].y == p[3].y && p[0].y > p[3].y;
  const bool open = p[1].x > p[0].x && p[2].x > p[3].x;
  const bool upright = uv[0].x == uv[3].x && uv[1].x == uv[2].x && uv[0].y == uv[1].y && uv[2].y == uv[3].y &&
                       uv[1].x > uv[0].x && uv[0].y > uv[3].y;
  return level && open && upright && std::isfinite(p[0].x + p[1].x + p[2].x + p[3].x + p[0].y + p[3].y);
}

bool BlendLevelQuad(std::uint32_t* target, int pitch, PixelBox box, const std::array<Vector2, 4>& p,
                    const std::array<Vector2, 4>& uv, const SourcePicture& source,
                    const std::array<std::uint32_t, 4>& tint) {
  if (!IsLevelQuad(p, uv) || !source.pixels || source.width <= 0 || source.height <= 0) return false;
  const bool plain = tint[0] == 255u && tint[1] == 255u && tint[2] == 255u && tint[3] == 255u;
  const float bottom = p[0].y;
  const float top = p[3].y;
  const float wBottom = p[1].x - p[0].x;
  const float wTop = p[2].x - p[3].x;
  const int y0 = std::max(box.y0, static_cast<int>(std::ceil(top - 0.5f)));
  const int y1 = std::min(box.y1, static_cast<int>(std::ceil(bottom - 0.5f)));
  const float sw = static_cast<float>(source.width);
  const float sh = static_cast<float>(source.height);
  const int maxX = source.width - 1;
  const int maxY = source.height - 1;
  for (int y = y0; y < y1; ++y) {
    // 0 at the lower edge, 1 at the upper.
    const float t = std::clamp((bottom - (static_cast<float>(y) + 0.5f)) / (bottom - top), 0.0f, 1.0f);
    const float left = p[0].x + (p[3].x - p[0].x) * t;
    const float right = p[1].x + (p[2].x - p[1].x) * t;
    // Along the quad's sides, the picture's rows run in perspective: evenly in depth, which
    // the rows' lengths follow.
    const float nearWeight = wBottom * (1.0f - t);
    const float farWeight = wTop * t;
    const float v = (uv[0].y * nearWeight + uv[3].y * farWeight) / (nearWeight + farWeight);
    const float sy = std::clamp(v * sh - 0.5f, 0.0f, static_cast<float>(maxY));
    const int row = static_cast<int>(sy);
    const std::uint32_t fy = static_cast<std::uint32_t>((sy - static_cast<float>(row)) * 256.0f);
    const std::uint32_t* upper = source.pixels + static_cast<std::ptrdiff_t>(row) * source.width;
    const std::uint32_t* lower = source.pixels + static_cast<std::ptrdiff_t>(std::min(row + 1, maxY)) * source.width;
    const int x0 = std::max(box.x0, static_cast<int>(std::ceil(left - 0.5f)));
    const int x1 = std::min(box.x1, static_cast<int>(std::ceil(right - 0.5f)));
    if (x1 <= x0) continue;
    // The picture's x in 16.16 at each pixel's centre.
    const float du = (uv[1].x - uv[0].x) / (right - left);
    const float u = uv[0].x + (static_cast<float>(x0) + 0.5f - left) * du;
    std::int64_t sx = static_cast<std::int64_t>((u * sw - 0.5f) * 65536.0f);
    const std::int64_t step = static_cast<std::int64_t>(du * sw * 65536.0f);
    std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = x0; x < x1; ++x, sx += step) {
      const std::int64_t clamped = std::clamp<std::int64_t>(sx, 0, static_cast<std::int64_t>(maxX) << 16);
      const int column = static_cast<int>(clamped >> 16);
      const int next = std::min(column + 1, maxX);
      const std::uint32_t fx = static_cast<std::uint32_t>((clamped >> 8) & 0xff);
      std::uint32_t s = Lerp(Lerp(upper[column], upper[next], fx), Lerp(lower[column], lower[next], fx), fy);
      if (!plain) {
        std::uint32_t tinted = 0;
        for (int k = 0; k < 4; ++k) {
          const std::uint32_t c = (s >> (8 * k)) & 0xffu;
          tinted |= ((c * tint[static_cast<std::size_t>(k)] + 127u) / 255u) << (8 * k);
        }
        s = tinted;
      }
      const std::uint32_t a = s >> 24;
      if (a == 0u) continue;
      if (a == 255u) {
        out[x] = s;
        continue;
      }
      const std::uint32_t d = out[x];
      const std::uint32_t keep = 255u - a;
      out[x] = s + (Scale(d & 0xff00ffu, keep) | Scale((d >> 8) & 0xff00ffu, keep) << 8);
    }
  }
  return true;
}

}  // namespace engine::render
