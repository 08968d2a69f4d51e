#pragma once
// Triangles filled by our own code into a 32-bit picture, their colour running between their
// corners as a GPU would shade them: for the opaque ground at the bottom of a frame, which SDL's
// software renderer fills many times slower, pixel by pixel, with a call per pixel.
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

}  // namespace engine::render
