/*
 * Computes pixel rows on the CPU and writes them straight into the caller's 32-bit picture, by two
 * separate paths. Triangles get gradients: float planes give a row's end colours, integer steps
 * run between them, and the result overwrites what was there. Level quads get a resampled picture,
 * blended over the present pixels with premultiplied alpha. RowCover gathers the spans that later
 * drawing will hide, and its Widest() array has the form of FillTriangle's `skip`. That takes
 * Reset, then the Adds, then Widest, before the triangles are filled.
 */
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

// Clamped first, so that no channel can spill into its neighbour's bits in Pack; then rounded to
// the nearest level: 0.5 gives 127.5, which becomes 128.
int Channel255(float v) { return static_cast<int>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)); }

}  // namespace

PixelLayout PixelLayout::Of(std::uint32_t sdlFormat) {
  PixelLayout layout;
  SDL_PixelFormat* f = SDL_AllocFormat(sdlFormat);
  // Null for a format SDL does not know. This and a pixel size other than four bytes both keep the
  // member defaults, and the caller gets no sign of it.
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
  // Made unsigned before shifting: 255 << 24 does not fit a signed int.
  std::uint32_t p = static_cast<std::uint32_t>(Channel255(c.r)) << rShift |
                    static_cast<std::uint32_t>(Channel255(c.g)) << gShift |
                    static_cast<std::uint32_t>(Channel255(c.b)) << bShift;
  if (alpha) p |= static_cast<std::uint32_t>(Channel255(c.a)) << aShift;
  return p;
}

void FillTriangle(std::uint32_t* pixels, int pitch, int width, int height,
                  const std::array<Vector2, 3>& p, const std::array<Color, 3>& colors,
                  const PixelLayout& layout) {
  FillTriangle(pixels, pitch, PixelBox{0, 0, width, height}, p, colors, layout);
}

namespace {

// Pixels [x0, x1) of a row from `value` (16.16 per channel) on, `step` a pixel, shifted into
// place.
void FillRun(std::uint32_t* row, int x0, int x1, const std::int32_t value[4], const std::int32_t step[4],
             const int shifts[4]) {
  std::int32_t r = value[0], g = value[1], b = value[2], a = value[3];
  int x = x0;
#if defined(__SSE2__)
  // Four pixels at a time: each channel's four values a step apart, shifted into place.
  {
    // Lanes hold the values at x, x + 1, x + 2 and x + 3. For a run shorter than four they go
    // unused, and the scalar loop below draws it all.
    auto start = [](std::int32_t v, std::int32_t s) { return _mm_setr_epi32(v, v + s, v + 2 * s, v + 3 * s); };
    __m128i vr = start(r, step[0]), vg = start(g, step[1]), vb = start(b, step[2]), va = start(a, step[3]);
    const __m128i sr = _mm_set1_epi32(step[0] * 4), sg = _mm_set1_epi32(step[1] * 4);
    const __m128i sb = _mm_set1_epi32(step[2] * 4), sa = _mm_set1_epi32(step[3] * 4);
    const __m128i shr = _mm_cvtsi32_si128(shifts[0]), shg = _mm_cvtsi32_si128(shifts[1]);
    const __m128i shb = _mm_cvtsi32_si128(shifts[2]), sha = _mm_cvtsi32_si128(shifts[3]);
    for (; x + 4 <= x1; x += 4) {
      // A logical shift is enough because FillTriangle keeps the values from going negative. They
      // also stay below 256 after it, so the channels can be joined with OR.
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
    // Moves the scalar values to where the vector loop stopped. For x0 = 3 and x1 = 13 it draws 3
    // to 10, `done` is 8, and the loop below draws 11 and 12.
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

}  // namespace

void FillTriangle(std::uint32_t* pixels, int pitch, PixelBox box, const std::array<Vector2, 3>& p,
                  const std::array<Color, 3>& colors, const PixelLayout& layout, const RowSpan* skip) {
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  // Checked before the planes divide by the area; written as a negated comparison so that NaN is
  // refused too.
  if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) return;
  // Each channel as a plane over the picture: value = ax * x + ay * y + c (0..255).
  struct Plane {
    float ax, ay, c;
  };
  // Solves for the plane through the three corner values. Dividing by the signed area makes both
  // windings work. With corners (0,0), (10,0), (0,10) and values 0, 255, 0 the area is 100, ax is
  // 25.5 and ay is 0, so the pixel centre at x = 3.5 gets 89.25.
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

  TriangleSpans(box, p, [&](int y, int x0, int x1) {
    std::uint32_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    const float yc = static_cast<float>(y) + 0.5f;
    const float xc = static_cast<float>(x0) + 0.5f;
    std::int32_t value[4] = {};
    std::int32_t step[4] = {};
    bool flat = true;
    // Divided by the pixel count less one, as both end pixels carry an end value: 0 to 100 over
    // five pixels steps by 25. A single pixel has no step, and 0 avoids the division by zero.
    const float perPixel = x1 - x0 > 1 ? 1.0f / static_cast<float>(x1 - x0 - 1) : 0.0f;
    for (int k = 0; k < channels; ++k) {
      const Plane& pl = planes[k];
      // Kept inside 0..255 over the whole span (its ends may lie a little outside the triangle),
      // so that the steps between them stay inside too.
      const float first = std::clamp(pl.ax * xc + pl.ay * yc + pl.c, 0.0f, 255.0f);
      const float last = std::clamp(pl.ax * (static_cast<float>(x1) - 0.5f) + pl.ay * yc + pl.c, 0.0f, 255.0f);
      // The added half turns the later shift by 16 into rounding: 254.6 becomes 255.1 and gives
      // 255. Even 255 becomes only 255.5, which still fits the byte.
      value[k] = static_cast<std::int32_t>((first + 0.5f) * kOne);
      // Less than half a level over the whole span: one colour.
      if (std::fabs(last - first) < 0.5f || x1 - x0 < 2) continue;
      step[k] = static_cast<std::int32_t>((last - first) * perPixel * kOne);
      flat = false;
    }
    // The part covered later is left out; the colours past it run on as if it were filled.
    RowSpan hole{x1, x1};
    if (skip) {
      // `skip` is indexed from the box's first row, so it needs an entry for each row of the box.
      // An empty or non-overlapping entry leaves the hole at the span's end, and the row is filled
      // in one run.
      const RowSpan& s = skip[y - box.y0];
      if (s.x1 > s.x0 && s.x0 < x1 && s.x1 > x0) hole = {std::max(x0, s.x0), std::min(x1, s.x1)};
    }
    if (flat) {
      std::uint32_t c = 0;
      for (int k = 0; k < channels; ++k) c |= static_cast<std::uint32_t>(value[k] >> 16) << shifts[k];
      std::fill(row + x0, row + hole.x0, c);
      std::fill(row + hole.x1, row + x1, c);
      return;
    }
    FillRun(row, x0, hole.x0, value, step, shifts);
    if (hole.x1 < x1) {
      std::int32_t after[4];
      // Continues the gradient behind the hole: for a span 10..50 with the hole 20..30, the second
      // run starts 20 steps on from pixel 10.
      for (int k = 0; k < 4; ++k) after[k] = value[k] + step[k] * (hole.x1 - x0);
      FillRun(row, hole.x1, x1, after, step, shifts);
    }
  });
}

void RowCover::Reset(int y0, int y1) {
  m_Y0 = y0;
  // Drops the runs of the previous band as well; a range with y1 below y0 gives no rows, and Add
  // then ignores what it is given.
  m_Rows.assign(static_cast<std::size_t>(std::max(0, y1 - y0)), Row{});
}

void RowCover::Add(int y, int x0, int x1) {
  if (y < m_Y0 || y >= m_Y0 + static_cast<int>(m_Rows.size()) || x1 <= x0) return;
  Row& row = m_Rows[static_cast<std::size_t>(y - m_Y0)];
  // Join every run it overlaps or touches; keep the others.
  int kept = 0;
  for (int i = 0; i < row.count; ++i) {
    const RowSpan r = row.runs[i];
    // Spans are half-open, so [0, 5) and [5, 9) touch and become [0, 9). One pass is enough: the
    // stored runs never touch each other, so growing over one cannot reach another that was
    // already kept.
    if (r.x1 >= x0 && r.x0 <= x1) {
      x0 = std::min(x0, r.x0);
      x1 = std::max(x1, r.x1);
    } else {
      row.runs[kept++] = r;
    }
  }
  if (kept == kRuns) {
    // Full: the narrowest goes (the new run if it is the narrowest).
    int narrowest = 0;
    for (int i = 1; i < kRuns; ++i) {
      if (row.runs[i].x1 - row.runs[i].x0 < row.runs[narrowest].x1 - row.runs[narrowest].x0) narrowest = i;
    }
    const RowSpan& n = row.runs[narrowest];
    // On a tie the stored run stays. With widths 5, 2, 8 and 3, a new run of 4 replaces the one of
    // 2, while a new run of 2 is dropped.
    if (n.x1 - n.x0 >= x1 - x0) {
      row.count = kept;
      return;
    }
    row.runs[narrowest] = {x0, x1};
    row.count = kept;
    return;
  }
  row.runs[kept++] = {x0, x1};
  row.count = kept;
}

RowSpan RowCover::Widest(int y) const {
  RowSpan best{};
  if (y < m_Y0 || y >= m_Y0 + static_cast<int>(m_Rows.size())) return best;
  const Row& row = m_Rows[static_cast<std::size_t>(y - m_Y0)];
  for (int i = 0; i < row.count; ++i) {
    if (row.runs[i].x1 - row.runs[i].x0 > best.x1 - best.x0) best = row.runs[i];
  }
  return best;
}

// Rebuilds the shared m_Widest buffer on each call, so despite the const, calls on one object must
// not overlap between threads. Entry 0 is row m_Y0: used as `skip`, the array needs a box starting
// at that same row.
const RowSpan* RowCover::Widest() const {
  m_Widest.resize(m_Rows.size());
  for (std::size_t i = 0; i < m_Rows.size(); ++i) m_Widest[i] = Widest(m_Y0 + static_cast<int>(i));
  return m_Widest.data();
}

namespace {

// Two channels of a packed pixel at a time (bits 0-7 and 16-23): a + (b - a) * f / 256.
std::uint32_t Lerp(std::uint32_t a, std::uint32_t b, std::uint32_t f) {
  // Each product sum is at most 255 * 256, which fits the 16 bits a channel has here, so nothing
  // carries into the other. From 100 to 200 with f = 64 it gives 125.
  const std::uint32_t rb = (((a & 0xff00ffu) * (256u - f) + (b & 0xff00ffu) * f) >> 8) & 0xff00ffu;
  // These two channels belong in the high bytes, so the division by 256 and the shift back up
  // cancel out.
  const std::uint32_t ag = (((a >> 8) & 0xff00ffu) * (256u - f) + ((b >> 8) & 0xff00ffu) * f) & 0xff00ff00u;
  return rb | ag;
}

// Two channels times k / 255, rounded.
std::uint32_t Scale(std::uint32_t pair, std::uint32_t k) {
  // Adding x >> 8 before the last shift stands in for a division by 255: 200 * 128 + 128 is 25728,
  // plus 100 is 25828, and >> 8 gives 100. The sums stay within 16 bits a channel.
  std::uint32_t x = pair * k + 0x800080u;
  return ((x + ((x >> 8) & 0xff00ffu)) >> 8) & 0xff00ffu;
}

}  // namespace

bool IsLevelQuad(const std::array<Vector2, 4>& p, const std::array<Vector2, 4>& uv) {
  // Compared exactly, without tolerance. The strict inequalities here and in `open` keep the
  // height and both widths above zero, which BlendLevelQuad divides by.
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
  // The first row whose centre is at or below the edge: top 10.3 gives row 10, top 10.6 gives row
  // 11. The end is found the same way, so quads meeting at a level edge share no row.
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
    // With a lower edge of 200, an upper of 100 and v from 1 to 0, the row halfway up gets (1 *
    // 100 + 0 * 50) / 150, about 0.67, and so shows a part nearer the lower edge. Equal lengths
    // give an even spread.
    const float v = (uv[0].y * nearWeight + uv[3].y * farWeight) / (nearWeight + farWeight);
    const float sy = std::clamp(v * sh - 0.5f, 0.0f, static_cast<float>(maxY));
    const int row = static_cast<int>(sy);
    const std::uint32_t fy = static_cast<std::uint32_t>((sy - static_cast<float>(row)) * 256.0f);
    const std::uint32_t* upper = source.pixels + static_cast<std::ptrdiff_t>(row) * source.width;
    const std::uint32_t* lower = source.pixels + static_cast<std::ptrdiff_t>(std::min(row + 1, maxY)) * source.width;
    const int x0 = std::max(box.x0, static_cast<int>(std::ceil(left - 0.5f)));
    const int x1 = std::min(box.x1, static_cast<int>(std::ceil(right - 0.5f)));
    // Also guards the division below: a span holding a pixel means that right is greater than
    // left.
    if (x1 <= x0) continue;
    // The picture's x in 16.16 at each pixel's centre.
    const float du = (uv[1].x - uv[0].x) / (right - left);
    const float u = uv[0].x + (static_cast<float>(x0) + 0.5f - left) * du;
    // 64 bits, since a position of 32768 pixels in 16.16 already overflows 32.
    std::int64_t sx = static_cast<std::int64_t>((u * sw - 0.5f) * 65536.0f);
    const std::int64_t step = static_cast<std::int64_t>(du * sw * 65536.0f);
    std::uint32_t* out = target + static_cast<std::ptrdiff_t>(y) * pitch;
    for (int x = x0; x < x1; ++x, sx += step) {
      // Clamps a copy and lets sx run on, so that pixels before the picture's first centre repeat
      // the edge without shifting those after them.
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
      // Cannot overflow a byte as long as source and tint are premultiplied: a colour is then at
      // most `a`, and the scaled target at most 255 - a.
      out[x] = s + (Scale(d & 0xff00ffu, keep) | Scale((d >> 8) & 0xff00ffu, keep) << 8);
    }
  }
  return true;
}

}  // namespace engine::render
