// Triangles filled by our own code: every pixel whose centre lies inside filled once with no
// gap between two triangles sharing an edge, colours running between the corners, packed in
// the target's channel order; nothing written outside the picture.

#include "engine/render/span_fill.h"

#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cstdint>
#include <vector>

namespace {

using engine::Color;
using engine::Vector2;
using engine::render::FillTriangle;
using engine::render::PixelBox;
using engine::render::PixelLayout;
using engine::render::RowCover;
using engine::render::RowSpan;

constexpr std::uint32_t kEmpty = 0x12345678u;

struct Picture {
  Picture(int w, int h) : width(w), height(h), px(static_cast<std::size_t>(w * h), kEmpty) {}
  void Quad(const std::array<Vector2, 4>& q, const std::array<Color, 4>& c, const PixelLayout& layout) {
    FillTriangle(px.data(), width, width, height, {q[0], q[1], q[2]}, {c[0], c[1], c[2]}, layout);
    FillTriangle(px.data(), width, width, height, {q[0], q[2], q[3]}, {c[0], c[2], c[3]}, layout);
  }
  std::uint32_t At(int x, int y) const { return px[static_cast<std::size_t>(y * width + x)]; }
  int width;
  int height;
  std::vector<std::uint32_t> px;
};

TEST(SpanFill, TheChannelsArePackedInTheTargetsOrder) {
  const Color orange{1.0f, 0.5f, 0.0f, 1.0f};
  EXPECT_EQ(PixelLayout::Of(SDL_PIXELFORMAT_RGBA32).Pack(orange), 0xff0080ffu);
  EXPECT_EQ(PixelLayout::Of(SDL_PIXELFORMAT_ARGB8888).Pack(orange), 0xffff8000u);
  // A window surface without alpha bits gets none.
  EXPECT_EQ(PixelLayout::Of(SDL_PIXELFORMAT_RGB888).Pack(orange), 0x00ff8000u);
}

TEST(SpanFill, TwoTrianglesOfARectangleFillEachOfItsPixelsAndNothingElse) {
  const PixelLayout layout = PixelLayout::Of(SDL_PIXELFORMAT_RGBA32);
  const Color white = Color::White();
  // Whole-pixel corners, and corners half way into pixels (their centres decide).
  struct Case {
    std::array<Vector2, 4> quad;
    int x0, x1, y0, y1;  // the pixels expected filled: [x0, x1) x [y0, y1)
  };
  const Case cases[] = {
      {{Vector2{2, 3}, Vector2{12, 3}, Vector2{12, 10}, Vector2{2, 10}}, 2, 12, 3, 10},
      {{Vector2{2.6f, 3.4f}, Vector2{12.4f, 3.4f}, Vector2{12.4f, 9.6f}, Vector2{2.6f, 9.6f}}, 3, 12, 3, 10},
      // Partly outside the picture: cut at its edges.
      {{Vector2{-5, -5}, Vector2{30, -5}, Vector2{30, 4}, Vector2{-5, 4}}, 0, 20, 0, 4},
  };
  for (const Case& c : cases) {
    Picture p(20, 16);
    p.Quad(c.quad, {white, white, white, white}, layout);
    for (int y = 0; y < p.height; ++y) {
      for (int x = 0; x < p.width; ++x) {
        const bool inside = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
        EXPECT_EQ(p.At(x, y) != kEmpty, inside) << x << "," << y << " of " << c.x0 << ".." << c.x1;
      }
    }
  }
  // A triangle of no area, or one lying wholly outside, writes nothing.
  Picture p(20, 16);
  FillTriangle(p.px.data(), 20, 20, 16, {Vector2{1, 1}, Vector2{5, 5}, Vector2{9, 9}}, {white, white, white}, layout);
  FillTriangle(p.px.data(), 20, 20, 16, {Vector2{30, 1}, Vector2{50, 5}, Vector2{40, 9}}, {white, white, white}, layout);
  for (std::uint32_t v : p.px) EXPECT_EQ(v, kEmpty);
}

TEST(SpanFill, ColoursRunBetweenTheCorners) {
  const PixelLayout layout = PixelLayout::Of(SDL_PIXELFORMAT_ARGB8888);
  const Color black = Color::Black();
  const Color red{1.0f, 0.0f, 0.0f, 1.0f};
  const Color blue{0.0f, 0.0f, 1.0f, 1.0f};
  // Black on the left to red on the right at the top, blue along the bottom row of corners.
  Picture p(10, 10);
  p.Quad({Vector2{0, 10}, Vector2{10, 10}, Vector2{10, 0}, Vector2{0, 0}}, {blue, blue, red, black}, layout);
  auto r = [&](int x, int y) { return static_cast<int>((p.At(x, y) >> 16) & 0xff); };
  auto b = [&](int x, int y) { return static_cast<int>(p.At(x, y) & 0xff); };
  // Pixel centres at 0.5 .. 9.5 of 10: the first row's red runs from 1/20 to 19/20 of 255,
  // evenly, with no blue in it yet but a twentieth.
  EXPECT_NEAR(r(0, 0), 13, 1);
  EXPECT_NEAR(r(9, 0), 242, 1);
  for (int x = 1; x < 10; ++x) EXPECT_NEAR(r(x, 0) - r(x - 1, 0), 25.5, 1.5);
  EXPECT_NEAR(b(5, 0), 13, 1);
  EXPECT_NEAR(b(5, 9), 242, 1);
  EXPECT_EQ(p.At(5, 5) >> 24, 0xffu);  // opaque
}

// A field drawn only where the lane laid over it later leaves it showing, and only in some of
// the rows (one band of the picture): every pixel it still fills has the colour it has when
// the whole field is filled; the rest is left as it was.
TEST(SpanFill, ABandOfRowsWithAHoleFillsTheSameColoursAsTheWholeTriangle) {
  const PixelLayout layout = PixelLayout::Of(SDL_PIXELFORMAT_RGBA32);
  const std::array<Vector2, 3> triangle{Vector2{-3, 1}, Vector2{41, 4}, Vector2{12, 30}};
  const std::array<Color, 3> colors{Color{1, 0, 0}, Color{0, 1, 0.3f}, Color{0.2f, 0.1f, 1}};
  Picture whole(40, 32);
  FillTriangle(whole.px.data(), 40, 40, 32, triangle, colors, layout);
  Picture band(40, 32);
  const PixelBox rows{0, 8, 40, 20};
  std::vector<RowSpan> holes;
  for (int y = rows.y0; y < rows.y1; ++y) holes.push_back({10 + y % 3, 25 - y % 5});
  FillTriangle(band.px.data(), 40, rows, triangle, colors, layout, holes.data());
  int filled = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 40; ++x) {
      const bool inBand = y >= rows.y0 && y < rows.y1;
      const bool inHole = inBand && x >= holes[static_cast<std::size_t>(y - rows.y0)].x0 &&
                          x < holes[static_cast<std::size_t>(y - rows.y0)].x1;
      if (!inBand || inHole) {
        EXPECT_EQ(band.At(x, y), kEmpty) << x << "," << y;
      } else {
        EXPECT_EQ(band.At(x, y), whole.At(x, y)) << x << "," << y;
        filled += band.At(x, y) != kEmpty;
      }
    }
  }
  EXPECT_GT(filled, 100);
}

// What a row is known to be covered by: spans that overlap or touch join (a lane's two halves
// meet edge to edge); apart they stay apart and the widest counts; past a few runs the
// narrowest is forgotten, so the covered part is never more than was added.
TEST(SpanFill, ARowsCoverJoinsTouchingSpansAndKeepsItsWidest) {
  struct Case {
    std::vector<RowSpan> added;
    RowSpan widest;
  };
  const Case cases[] = {
      {{{10, 20}, {20, 35}}, {10, 35}},                                   // touching
      {{{10, 20}, {15, 18}, {5, 12}}, {5, 20}},                           // overlapping
      {{{0, 5}, {10, 30}, {40, 42}}, {10, 30}},                           // apart: the widest
      {{{0, 2}, {4, 6}, {8, 10}, {12, 14}, {16, 30}}, {16, 30}},          // more runs than kept
      {{{0, 2}, {4, 6}, {8, 10}, {12, 14}, {16, 17}, {1, 13}}, {0, 14}},  // a forgotten run is not joined
      {{{5, 5}, {7, 6}}, {0, 0}},                                         // empty spans cover nothing
  };
  for (const Case& c : cases) {
    RowCover cover;
    cover.Reset(10, 12);
    for (const RowSpan& s : c.added) cover.Add(11, s.x0, s.x1);
    cover.Add(12, 0, 100);  // outside the rows: ignored
    const RowSpan w = cover.Widest(11);
    EXPECT_EQ(w.x0, c.widest.x0) << c.added.size();
    EXPECT_EQ(w.x1, c.widest.x1) << c.added.size();
    EXPECT_EQ(cover.Widest(10).x1 - cover.Widest(10).x0, 0);
    EXPECT_EQ(cover.Widest()[1].x1, w.x1);
  }
}

}  // namespace
