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
#include <cstdint>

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

// `pitch` is the picture's row length in pixels.
void FillTriangle(std::uint32_t* pixels, int pitch, int width, int height,
                  const std::array<Vector2, 3>& points, const std::array<Color, 3>& colors,
                  const PixelLayout& layout);

// A premultiplied picture (alpha in the top byte, colours in the target's order), rows from
// the top.
struct SourcePicture {
  const std::uint32_t* pixels = nullptr;
  int width = 0;
  int height = 0;
};

// Whole pixels of the target that may be drawn (a clip), y down.
struct PixelBox {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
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

}  // namespace engine::render
