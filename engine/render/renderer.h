#pragma once
// Draws a DrawList with SDL2's 2D renderer, into a window or into an offscreen picture (the
// software renderer on a surface: no display and no video subsystem needed, for tests and
// benchmarks). The list's y-up screen pixels map to the target's pixels one to one, y turned.
//
//   std::unique_ptr<Renderer> r = Renderer::Offscreen(540, 960);
//   r->Draw(list, font.get());       // font may be null: texts are then left out
//   Color c = r->PixelAt(10, 20);    // read back (y up, as the list)
//   r->SavePng("frame.png");
//
// Discs are smooth-edged sprites made once per diameter and colour, texts are rendered once
// per line and size; both are kept while used (one unused for a few seconds of frames is let
// go), so a frame is mostly plain blits. Sprites come from one atlas texture (SetAtlas); an
// accelerated renderer draws each run of them in one SDL_RenderGeometry call. SDL's software
// renderer (offscreen, and a window without acceleration) fills textured triangles pixel by
// pixel, many times slower than it blits: there upright sprites are blended onto the target
// by pixman from pictures resampled once to their size in whole pixels (kept while used, as
// texts are), shaded rectangles are blitted, quads with level upper and lower edges (what
// stands or lies in the level, seen in perspective) are blended row by row by our own code,
// and only the rest goes to triangles. There the picture is drawn in horizontal bands at once,
// one thread for each (as many as the machine has cores, at most four; one for a small
// picture): each band replays the whole list cut to its rows with its own SDL renderer over
// the same pixels and its own caches, so a frame is the same picture in any number of bands
// (their edges follow where the last frames' time went, so that they finish together).
// Icons are texts in the icon font (SetIconFont). Failures (a renderer that cannot be made, a PNG that cannot be written) return
// null or false with the reason in Error().

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.h"

namespace engine::render {

class Font;
class SpriteAtlas;

class Renderer {
 public:
  // Frames a cached text may go unused before it is let go.
  static constexpr int kTextKeepFrames = 300;

  // `sdlWindow` is an SDL_Window*. Null when no renderer can be made for it (reason logged;
  // the window is then given up and the game runs headless).
  static std::unique_ptr<Renderer> ForWindow(void* sdlWindow);
  // `bands`: how many bands of rows it is drawn in at once (0: as the machine allows; a
  // picture too small for them gets fewer).
  static std::unique_ptr<Renderer> Offscreen(int width, int height, int bands = 0);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // The target's size in pixels (a window's drawable size, which may change).
  Vector2 OutputSize() const;
  // Clears to the list's background and draws its commands in order.
  void Draw(const DrawList& list, const Font* font);
  // The atlas that sprite commands draw from (uploaded once; it must outlive this renderer or
  // be replaced). Without one, sprites are left out.
  bool SetAtlas(const SpriteAtlas* atlas);
  const SpriteAtlas* Atlas() const { return m_Atlas; }
  // The font icon texts are drawn with (null: icons are left out).
  void SetIconFont(const Font* font) { m_IconFont = font; }
  // Runs of sprites drawn in the last frame (each at most one SDL_RenderGeometry call for the
  // sprites that are not blitted), and the blits of sprites (those in perspective blended by
  // our own code among them) and shaded rectangles.
  std::size_t SpriteBatches() const { return m_SpriteBatches; }
  std::size_t SpriteBlits() const;
  // Shows the frame (a window's renderer only; offscreen it does nothing).
  void Present();
  // Whether Present waits for the display's vertical sync (a window's renderer only). False
  // when the renderer cannot change it.
  bool SetVSync(bool on);
  // The colour of one drawn pixel, y up from the bottom row (transparent outside the target).
  // A frame is opaque, as on a screen: pixels are read (and saved) with alpha 1; the target's
  // own alpha holds only the blending's rounding.
  Color PixelAt(int x, int y) const;
  bool SavePng(const std::string& path) const;
  // Every pixel as RGBA bytes, rows from the top (empty when they cannot be read).
  std::vector<std::uint8_t> ReadPixels() const;
  const std::string& Error() const { return m_Error; }
  // The SDL_Renderer*, for overlays that draw with SDL themselves.
  void* NativeHandle() const;
  // Rendered text lines and disc sprites kept for the next frames (discs: each band's).
  std::size_t CachedTexts() const;
  std::size_t CachedDiscs() const;
  // Sprites and shaded rectangles resampled to a size, kept for the next frames (each band
  // keeps those it drew, so one across two bands is held twice).
  std::size_t CachedSprites() const;
  // The bands of rows the last frame was drawn in at once (1: the whole picture in one piece,
  // as an accelerated renderer draws it).
  int Bands() const;

 private:
  struct Impl;
  explicit Renderer(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_Impl;
  const SpriteAtlas* m_Atlas = nullptr;
  const Font* m_IconFont = nullptr;
  std::size_t m_SpriteBatches = 0;
  mutable std::string m_Error;
};

}  // namespace engine::render
