#pragma once
// Triangles filled by our own code into a 32-bit picture, their colour running between their
// corners as a GPU would shade them: for the opaque ground at the bottom of a frame, which SDL's
// software renderer fills many times slower, pixel by pixel, with a call per pixel. And
// pictures laid over quads with level upper and lower edges (what stands or lies in a level
// seen in perspective), blended over what is there, for the same reason.
//
//   const PixelLayout layout = PixelLayout::Of(SDL_PIXELFORMAT_RGBA32);
//   std::vector<std::uint32_t> px(w * h, layout.Pack(Color::Black()));
//   FillTriangle(px.data(), w, w, h, {{{0, 0}, {w, 0}, {0, h}}}, {red, green, blue}, layout);
//
// Points are in pixels, y down; a pixel is filled when its centre lies inside (half-open on
// the right and bottom edges), so two triangles sharing an edge leave no gap between them.

#include <array>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/vector.h"
#include "engine/ui/color.h"

namespace engine::render {

// Where each channel of a 32-bit pixel lies (an SDL pixel format's shifts).
struct PixelLayout {
  int rShift = 0;
  int gShift = 8;
  int bShift = 16;
  int aShift = 24;
  bool alpha = true;  // false: no alpha bits (an opaque window's surface)

  // The layout of an SDL_PIXELFORMAT_... of 32 bits (that of RGBA32 for any other).
  static PixelLayout Of(std::uint32_t sdlFormat);
  std::uint32_t Pack(Color c) const;
};

// Whole pixels of the target that may be drawn (a clip), y down.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
};

// Pixels [x0, x1) of one row.
struct RowSpan {
  int x0 = 0, x1 = 0;
};

// `pitch` is the picture's row length in pixels.
void FillTriangle(std::uint32_t* pixels, int pitch, int width, int height,
                  const std::array<Vector2, 3>& points, const std::array<Color, 3>& colors,
                  const PixelLayout& layout);
// Only the rows [box.y0, box.y1) of a width x height picture (box.x0 and box.x1 are 0 and its
// width: a row's colours run the same as in the whole picture), and, when `skip` is given, in
// each row y none of the pixels of skip[y - box.y0] (what is known to be covered later).
void FillTriangle(std::uint32_t* pixels, int pitch, PixelBox box, const std::array<Vector2, 3>& points,
                  const std::array<Color, 3>& colors, const PixelLayout& layout, const RowSpan* skip = nullptr);

// For each row y in [box.y0, box.y1), the pixels FillTriangle fills there, given to
// `span(y, x0, x1)` (rows it leaves out are not given).
template <class Span>
void TriangleSpans(PixelBox box, const std::array<Vector2, 3>& points, Span&& span);

// The widest run of pixels each row of a band has covered by the spans added to it: spans
// that overlap or touch join; a row keeps a few runs (past that its narrowest is forgotten,
// which only makes the covered part smaller than it is, never larger).
class RowCover {
 public:
  void Reset(int y0, int y1);
  void Add(int y, int x0, int x1);
  // Row y's widest run (empty when none).
  RowSpan Widest(int y) const;
  const RowSpan* Widest() const;  // every row's, from y0 (valid until the next Reset or Add)

 private:
  static constexpr int kRuns = 4;
  struct Row {
    RowSpan runs[kRuns];
    int count = 0;
  };
  int m_Y0 = 0;
  std::vector<Row> m_Rows;
  mutable std::vector<RowSpan> m_Widest;
};

// A premultiplied picture (alpha in the top byte, colours in the target's order), rows from
// the top.
struct SourcePicture {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Part of `source` (u, v in 0..1 at each corner) laid over the quad `points` (lower-left,
// lower-right, upper-right, upper-left in pixels, y down: the lower edge at the larger y)
// whose lower and upper edges are level, and blended over the target inside `box`. Each row
// of the quad shows one row of the part, found in perspective from the edges' lengths (the
// longer edge is the nearer), stretched along the row; sampled bilinearly, multiplied by
// `tint` (premultiplied, 0..255, one for each byte of a pixel from the lowest: the picture's
// order). False, with nothing drawn, for a quad that is not so
// (edges not level, crossed or mirrored; the part not upright in the picture).
bool IsLevelQuad(const std::array<Vector2, 4>& points, const std::array<Vector2, 4>& uv);
bool BlendLevelQuad(std::uint32_t* target, int pitch, PixelBox box, const std::array<Vector2, 4>& points,
                    const std::array<Vector2, 4>& uv, const SourcePicture& source,
                    const std::array<std::uint32_t, 4>& tint);

// ---- implementation -------------------------------------------------------------------------

template <class Span>
void TriangleSpans(PixelBox box, const std::array<Vector2, 3>& p, Span&& span) {
  // Twice the signed area: nothing to fill for a degenerate triangle.
  const float area = (p[1].x - p[0].x) * (p[2].y - p[0].y) - (p[2].x - p[0].x) * (p[1].y - p[0].y);
  if (!(std::fabs(area) > 1e-6f) || !std::isfinite(area)) return;
  const float top = std::min({p[0].y, p[1].y, p[2].y});
  const float bottom = std::max({p[0].y, p[1].y, p[2].y});
  const int y0 = std::max(box.y0, static_cast<int>(std::ceil(top - 0.5f)));
  const int y1 = std::min(box.y1, static_cast<int>(std::ceil(bottom - 0.5f)));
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
    const int x0 = std::max(box.x0, static_cast<int>(std::ceil(left - 0.5f)));
    const int x1 = std::min(box.x1, static_cast<int>(std::ceil(right - 0.5f)));
    if (x1 > x0) span(y, x0, x1);
  }
}

}  // namespace engine::render
