#include "engine/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/font.h"
#include "engine/render/span_fill.h"
#include "engine/render/sprite_atlas.h"

namespace engine::render {

namespace {

constexpr int kDiscTexture = 64;
// Discs up to this diameter come from a sprite of their exact size and colour (a plain blit,
// the fast path of the software renderer); larger ones are the scaled disc texture.
constexpr int kMaxDiscSprite = 128;
// A picture is drawn in at most this many bands of rows at once, each at least this tall.
constexpr int kMaxBands = 4;
constexpr int kMinBandRows = 128;

Uint8 Channel(float v) {
  return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}

SDL_Color ToSdl(Color c) {
  return SDL_Color{Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

struct TextKey {
  int size;
  bool icon;
  std::string line;
  bool operator==(const TextKey&) const = default;
};
struct TextKeyHash {
  std::size_t operator()(const TextKey& k) const {
    return std::hash<std::string>()(k.line) * 31u + static_cast<std::size_t>(k.size) * 2u +
           (k.icon ? 1u : 0u);
  }
};
struct CachedText {
  SDL_Texture* texture = nullptr;
  int width = 0;
  int height = 0;
  std::uint64_t lastUsed = 0;
};
struct DiscSprite {
  SDL_Texture* texture = nullptr;
  std::uint64_t lastUsed = 0;
};

// A part of the atlas (in eighths of its pixels, y down) at one size in whole pixels.
struct ScaledKey {
  int x, y, w, h;
  int width, height;
  bool operator==(const ScaledKey&) const = default;
};
struct ScaledKeyHash {
  std::size_t operator()(const ScaledKey& k) const {
    std::size_t h = 0;
    for (int v : {k.x, k.y, k.w, k.h, k.width, k.height}) h = h * 1000003u + static_cast<std::size_t>(v);
    return h;
  }
};
// An axis-aligned quad's shading at one size: its four corner colours.
struct ShadeKey {
  int width, height;
  std::array<std::uint32_t, 4> colors;
  bool operator==(const ShadeKey&) const = default;
};
struct ShadeKeyHash {
  std::size_t operator()(const ShadeKey& k) const {
    std::size_t h = static_cast<std::size_t>(k.width) * 1000003u + static_cast<std::size_t>(k.height);
    for (std::uint32_t c : k.colors) h = h * 1000003u + c;
    return h;
  }
};
struct CachedSprite {
  SDL_Texture* texture = nullptr;
  std::uint64_t lastUsed = 0;
};
// A sprite resampled to one size, premultiplied in the target's channel order, composited onto
// the target by pixman (whose SIMD paths skip clear pixels, copy opaque ones and blend the
// rest several at a time: SDL's own blitter blends the soft rims and shadows one by one).
struct ScaledSprite {
  std::vector<std::uint32_t> pixels;
  pixman_image_t* image = nullptr;
  // The part of it that is not clear (a figure's picture has clear sides): only that is drawn.
  SDL_Rect shown{};
  std::uint64_t lastUsed = 0;
};

// The smallest rectangle holding every pixel of a width x height picture that is not clear.
SDL_Rect NotClear(const std::vector<std::uint32_t>& pixels, int width, int height) {
  int x0 = width, y0 = height, x1 = 0, y1 = 0;
  for (int y = 0; y < height; ++y) {
    const std::uint32_t* row = pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width);
    for (int x = 0; x < width; ++x) {
      if (row[x] == 0u) continue;
      x0 = std::min(x0, x);
      x1 = std::max(x1, x + 1);
      y0 = std::min(y0, y);
      y1 = std::max(y1, y + 1);
    }
  }
  return x1 > x0 ? SDL_Rect{x0, y0, x1 - x0, y1 - y0} : SDL_Rect{0, 0, 0, 0};
}
// Larger sprites than this (in pixels) are not kept at their size: they are drawn as geometry.
constexpr int kMaxScaledSprite = 2048;
constexpr long kMaxScaledArea = 1024L * 1024L;

std::uint32_t Packed(SDL_Color c) {
  return (static_cast<std::uint32_t>(c.r) << 24) | (static_cast<std::uint32_t>(c.g) << 16) |
         (static_cast<std::uint32_t>(c.b) << 8) | c.a;
}

// The source pixels, weighted, of each of `count` pixels that `length` source pixels from
// `start` are resampled to: a tent as wide as a source pixel when enlarging and as wide as an
// output pixel when shrinking, so that no source pixel is skipped (no shimmering crowds).
struct Taps {
  std::vector<int> first;
  std::vector<int> size;
  std::vector<float> weights;  // `size` of them per output pixel, in order
  int span = 0;                // the largest size
};
Taps TapsFor(float start, float length, int count, int limit) {
  Taps t;
  const float scale = length / static_cast<float>(count);
  const float radius = std::max(1.0f, scale);
  t.span = static_cast<int>(std::ceil(radius * 2.0f)) + 1;
  t.first.resize(static_cast<std::size_t>(count));
  t.size.resize(static_cast<std::size_t>(count));
  t.weights.assign(static_cast<std::size_t>(count) * static_cast<std::size_t>(t.span), 0.0f);
  for (int i = 0; i < count; ++i) {
    const float centre = start + (static_cast<float>(i) + 0.5f) * scale;
    const int from = std::max(0, static_cast<int>(std::floor(centre - radius)));
    const int to = std::min(limit - 1, static_cast<int>(std::ceil(centre + radius)));
    float* w = &t.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(t.span)];
    float sum = 0.0f;
    int n = 0;
    for (int k = from; k <= to && n < t.span; ++k, ++n) {
      const float d = std::fabs(static_cast<float>(k) + 0.5f - centre) / radius;
      w[n] = std::max(0.0f, 1.0f - d);
      sum += w[n];
    }
    if (sum > 0.0f) {
      for (int k = 0; k < n; ++k) w[k] /= sum;
    }
    t.first[static_cast<std::size_t>(i)] = from;
    t.size[static_cast<std::size_t>(i)] = n;
  }
  return t;
}

// `source` (x, y, w, h in atlas pixels, y down) of the atlas resampled to width x height,
// premultiplied, packed as `layout` says, rows from the top. Filtered with premultiplied
// colours, so that clear pixels around a sprite lend no dark fringe to its edge.
std::vector<std::uint32_t> ResampleAtlas(const SpriteAtlas& atlas, SDL_FRect source, int width, int height,
                                         const PixelLayout& layout) {
  std::vector<std::uint32_t> out(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0u);
  const Taps across = TapsFor(source.x, source.w, width, atlas.Width());
  const Taps down = TapsFor(source.y, source.h, height, atlas.Height());
  const int y0 = down.first.front();
  const int y1 = down.first.back() + down.size.back();
  const std::vector<std::uint8_t>& px = atlas.Pixels();
  // Rows y0..y1 of the source, each resampled across: premultiplied RGBA floats.
  std::vector<float> rows(static_cast<std::size_t>(y1 - y0) * static_cast<std::size_t>(width) * 4u, 0.0f);
  for (int y = y0; y < y1; ++y) {
    const std::uint8_t* line = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(atlas.Width()) * 4u;
    float* out = &rows[static_cast<std::size_t>(y - y0) * static_cast<std::size_t>(width) * 4u];
    for (int i = 0; i < width; ++i) {
      const float* w = &across.weights[static_cast<std::size_t>(i) * static_cast<std::size_t>(across.span)];
      float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
      for (int k = 0; k < across.size[static_cast<std::size_t>(i)]; ++k) {
        const std::uint8_t* p = line + static_cast<std::size_t>(across.first[static_cast<std::size_t>(i)] + k) * 4u;
        const float pa = w[k] * static_cast<float>(p[3]);
        r += pa * static_cast<float>(p[0]);
        g += pa * static_cast<float>(p[1]);
        b += pa * static_cast<float>(p[2]);
        a += pa;
      }
      out[i * 4 + 0] = r;
      out[i * 4 + 1] = g;
      out[i * 4 + 2] = b;
      out[i * 4 + 3] = a;
    }
  }
  for (int j = 0; j < height; ++j) {
    const float* w = &down.weights[static_cast<std::size_t>(j) * static_cast<std::size_t>(down.span)];
    std::uint32_t* line = out.data() + static_cast<std::size_t>(j) * static_cast<std::size_t>(width);
    for (int i = 0; i < width; ++i) {
      float r = 0.0f, g = 0.0f, b = 0.0f, a = 0.0f;
      for (int k = 0; k < down.size[static_cast<std::size_t>(j)]; ++k) {
        const int row = down.first[static_cast<std::size_t>(j)] + k - y0;
        const float* p = &rows[(static_cast<std::size_t>(row) * static_cast<std::size_t>(width) + static_cast<std::size_t>(i)) * 4u];
        r += w[k] * p[0];
        g += w[k] * p[1];
        b += w[k] * p[2];
        a += w[k] * p[3];
      }
      if (a <= 0.5f) continue;  // clear
      // Colours are weighted by alpha in 0..255: back to 0..255, never above the alpha.
      const std::uint32_t alpha = static_cast<std::uint32_t>(std::clamp(a + 0.5f, 0.0f, 255.0f));
      auto premultiplied = [&](float v) {
        return std::min(alpha, static_cast<std::uint32_t>(std::clamp(v / 255.0f + 0.5f, 0.0f, 255.0f)));
      };
      line[i] = premultiplied(r) << layout.rShift | premultiplied(g) << layout.gShift |
                premultiplied(b) << layout.bShift | alpha << layout.aShift;
    }
  }
  return out;
}

// The whole atlas premultiplied, packed as `layout` says.
std::vector<std::uint32_t> Premultiplied(const SpriteAtlas& atlas, const PixelLayout& layout) {
  const std::vector<std::uint8_t>& px = atlas.Pixels();
  std::vector<std::uint32_t> out(px.size() / 4u, 0u);
  for (std::size_t i = 0; i < out.size(); ++i) {
    const std::uint8_t* p = &px[i * 4u];
    const std::uint32_t a = p[3];
    auto times = [&](std::uint8_t c) { return (static_cast<std::uint32_t>(c) * a + 127u) / 255u; };
    out[i] = times(p[0]) << layout.rShift | times(p[1]) << layout.gShift | times(p[2]) << layout.bShift |
             a << layout.aShift;
  }
  return out;
}

// The pixman format of a 32-bit picture laid out so (with alpha or without), if pixman has one.
std::optional<pixman_format_code_t> PixmanFormat(const PixelLayout& l) {
  if (l.rShift == 0 && l.gShift == 8 && l.bShift == 16) return l.alpha ? PIXMAN_a8b8g8r8 : PIXMAN_x8b8g8r8;
  if (l.rShift == 16 && l.gShift == 8 && l.bShift == 0) return l.alpha ? PIXMAN_a8r8g8b8 : PIXMAN_x8r8g8b8;
  return std::nullopt;
}

// A picture of width x height whose colour runs between its corners' (lower-left,
// lower-right, upper-right, upper-left; straight alpha).
SDL_Surface* ShadedSurface(int width, int height, const std::array<SDL_Color, 4>& c) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < height; ++y) {
    // Rows run down from the upper edge.
    const float v = height > 1 ? static_cast<float>(y) / static_cast<float>(height - 1) : 0.0f;
    for (int x = 0; x < width; ++x) {
      const float u = width > 1 ? static_cast<float>(x) / static_cast<float>(width - 1) : 0.0f;
      Uint8* p = px + y * s->pitch + x * 4;
      auto mix = [&](Uint8 SDL_Color::*ch) {
        const float top = static_cast<float>(c[3].*ch) + (static_cast<float>(c[2].*ch) - static_cast<float>(c[3].*ch)) * u;
        const float bottom = static_cast<float>(c[0].*ch) + (static_cast<float>(c[1].*ch) - static_cast<float>(c[0].*ch)) * u;
        return static_cast<Uint8>(std::lround(top + (bottom - top) * v));
      };
      p[0] = mix(&SDL_Color::r);
      p[1] = mix(&SDL_Color::g);
      p[2] = mix(&SDL_Color::b);
      p[3] = mix(&SDL_Color::a);
    }
  }
  return s;
}

// The whole-pixel rectangle (y down) an axis-aligned quad covers, if it is one: corners
// lower-left, lower-right, upper-right, upper-left with straight edges, not mirrored.
std::optional<SDL_Rect> AlignedRect(const std::array<SDL_FPoint, 4>& p) {
  if (p[0].y != p[1].y || p[2].y != p[3].y || p[0].x != p[3].x || p[1].x != p[2].x) return std::nullopt;
  if (!(p[1].x > p[0].x) || !(p[0].y > p[3].y)) return std::nullopt;
  const int x0 = static_cast<int>(std::lround(p[0].x));
  const int x1 = static_cast<int>(std::lround(p[1].x));
  const int y0 = static_cast<int>(std::lround(p[3].y));
  const int y1 = static_cast<int>(std::lround(p[0].y));
  return SDL_Rect{x0, y0, x1 - x0, y1 - y0};
}

// A smooth-edged disc of `diameter` pixels in one colour (straight alpha).
SDL_Surface* MakeDiscSurface(int diameter, SDL_Color color) {
  SDL_Surface* s =
      SDL_CreateRGBSurfaceWithFormat(0, diameter, diameter, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) return nullptr;
  const float r = static_cast<float>(diameter) * 0.5f;
  auto* px = static_cast<Uint8*>(s->pixels);
  for (int y = 0; y < diameter; ++y) {
    for (int x = 0; x < diameter; ++x) {
      const float dx = static_cast<float>(x) + 0.5f - r;
      const float dy = static_cast<float>(y) + 0.5f - r;
      // One pixel of soft edge.
      const float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
      Uint8* p = px + y * s->pitch + x * 4;
      p[0] = color.r;
      p[1] = color.g;
      p[2] = color.b;
      p[3] = static_cast<Uint8>(std::lround(a * static_cast<float>(color.a)));
    }
  }
  return s;
}


// The rows [y0, y1) of the target (y down) that one band draws.
struct Rows {
  int y0 = 0;
  int y1 = 0;
};

bool Overlaps(const SDL_Rect& r, Rows rows) { return r.w > 0 && r.h > 0 && r.y < rows.y1 && r.y + r.h > rows.y0; }

// A line of text rendered once (by the thread that owns the fonts) for every band to copy.
struct SharedLine {
  SDL_Surface* surface = nullptr;  // null: it cannot be rendered (remembered, not retried)
  std::uint64_t id = 0;
  std::uint64_t lastUsed = 0;
};
// One line of a text command where it lands in the frame.
struct PlacedLine {
  const SharedLine* line = nullptr;
  SDL_FRect dst{};
  SDL_Color color{};
  float angle = 0.0f;     // degrees, counter-clockwise on the screen
  SDL_FPoint centre{};    // what it turns about, from dst's corner
};

// A sprite quad's corners in the target's pixels, y down.
std::array<Vector2, 4> PointsDown(const SpriteQuad& q, int height) {
  std::array<Vector2, 4> p{};
  for (std::size_t k = 0; k < 4; ++k) p[k] = {q.points[k].x, static_cast<float>(height) - q.points[k].y};
  return p;
}

// Whether any sprite of the list lies over a quad in perspective (blended by our own code).
bool AnyLevelQuad(const DrawList& list, int height) {
  return std::any_of(list.Sprites().begin(), list.Sprites().end(),
                     [&](const SpriteQuad& q) { return IsLevelQuad(PointsDown(q, height), q.uv); });
}

// What every band reads while the bands draw (written only between frames, by the thread that
// calls Draw): the atlas and its premultiplied pixels, the sprites' channel order, and the
// frame's texts laid out.
struct Shared {
  const SpriteAtlas* source = nullptr;
  std::uint64_t atlasVersion = 0;
  std::vector<std::uint32_t> premultiplied;
  PixelLayout spriteLayout;
  pixman_format_code_t spriteFormat = PIXMAN_a8b8g8r8;
  Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN;
  std::unordered_map<TextKey, SharedLine, TextKeyHash> lines;
  std::uint64_t nextLineId = 1;
  std::vector<PlacedLine> placed;
  // For each command of the frame, its lines in `placed` (texts only).
  std::vector<std::pair<std::size_t, std::size_t>> textRuns;
  std::uint64_t frame = 0;
  // The output's size in pixels.
  int width = 0;
  int height = 0;
};

// The target's pixels as the first band found them this frame, for the others to draw into.
struct TargetView {
  void* pixels = nullptr;
  int w = 0, h = 0, pitch = 0;
  Uint32 format = SDL_PIXELFORMAT_UNKNOWN;
};

// One band of the picture: its own SDL renderer (SDL calls on a renderer come from one thread)
// over the target's pixels, its own pixman view of them and its own caches; it draws the whole
// list with everything cut to its rows, exactly as the whole picture would draw those rows.
struct Band {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // the offscreen picture, or this band's view of the target's pixels
  SDL_Window* window = nullptr;    // a window's renderer only (the first band)
  SDL_Texture* disc = nullptr;
  SDL_Texture* atlas = nullptr;
  std::uint64_t atlasVersion = 0;
  bool atlasFailed = false;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::unordered_map<std::uint64_t, CachedText> texts;  // by SharedLine::id
  std::unordered_map<std::uint64_t, DiscSprite> discSprites;
  std::unordered_map<ScaledKey, ScaledSprite, ScaledKeyHash> scaled;
  std::unordered_map<ShadeKey, CachedSprite, ShadeKeyHash> shades;
  const Shared* shared = nullptr;
  // Axis-aligned sprites and shaded rectangles are blitted from pictures made at their size
  // (a software renderer's plain blit is many times faster than its textured triangles, which
  // it fills pixel by pixel); an accelerated renderer batches triangles instead.
  bool blit = false;
  // The rows this band draws, and whether they are the whole picture (then SDL's clip is left
  // as the commands set it).
  Rows rows;
  bool whole = true;
  // The clip of the command being drawn, in the target's pixels (y down).
  std::optional<SDL_Rect> clip;
  // The target as pixman sees it.
  pixman_image_t* targetImage = nullptr;
  void* targetPixels = nullptr;
  int targetWidth = 0;
  int targetHeight = 0;
  int targetPitch = 0;
  Uint32 imageFormat = SDL_PIXELFORMAT_UNKNOWN;
  Uint32 spriteFormat = SDL_PIXELFORMAT_UNKNOWN;  // the target format the scaled sprites were made for
  std::vector<std::uint32_t> tinted;
  RowCover cover;
  std::size_t blits = 0;
  // Milliseconds the last frame's band took.
  double cost = 0.0;
  // The output's size in pixels this frame.
  int width = 0;
  int height = 0;
  // The atlas the scaled sprites were made from.
  std::uint64_t scaledVersion = 0;

  ~Band() { Release(); }

  // Everything made with SDL or pixman (in the thread that made it).
  void Release() {
    ForgetAll();
    if (targetImage) pixman_image_unref(targetImage);
    targetImage = nullptr;
    targetPixels = nullptr;
    if (disc) SDL_DestroyTexture(disc);
    disc = nullptr;
    if (atlas) SDL_DestroyTexture(atlas);
    atlas = nullptr;
    if (renderer) SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (surface) SDL_FreeSurface(surface);
    surface = nullptr;
  }

  void ForgetAll() {
    for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
    texts.clear();
    ForgetScaled();
    for (auto& [key, t] : shades) SDL_DestroyTexture(t.texture);
    shades.clear();
    for (auto& [key, d] : discSprites) SDL_DestroyTexture(d.texture);
    discSprites.clear();
  }

  // A band's view of the target's pixels (made again when they move or change shape).
  bool Over(const TargetView& target) {
    if (surface && surface->pixels == target.pixels && surface->w == target.w && surface->h == target.h &&
        surface->pitch == target.pitch && surface->format->format == target.format) {
      return true;
    }
    Release();
    surface = SDL_CreateRGBSurfaceWithFormatFrom(target.pixels, target.w, target.h, 32, target.pitch, target.format);
    if (surface) renderer = SDL_CreateSoftwareRenderer(surface);
    if (!renderer || !MakeDiscTexture()) {
      log::Error("Renderer: no band of the picture can be drawn ({})", SDL_GetError());
      Release();
      return false;
    }
    blit = true;
    return true;
  }

  bool MakeDiscTexture() {
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, kDiscTexture, kDiscTexture, 32,
                                                    SDL_PIXELFORMAT_RGBA32);
    if (!s) return false;
    const float r = kDiscTexture * 0.5f;
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < kDiscTexture; ++y) {
      for (int x = 0; x < kDiscTexture; ++x) {
        const float dx = x + 0.5f - r;
        const float dy = y + 0.5f - r;
        // One texel of soft edge.
        const float a = std::clamp(r - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
        Uint8* p = px + y * s->pitch + x * 4;
        p[0] = p[1] = p[2] = 255;
        p[3] = Channel(a);
      }
    }
    disc = SDL_CreateTextureFromSurface(renderer, s);
    SDL_FreeSurface(s);
    if (!disc) return false;
    SDL_SetTextureBlendMode(disc, SDL_BLENDMODE_BLEND);
    return true;
  }

  // The atlas as this band's texture (the first band's is uploaded by SetAtlas; the others'
  // when they first draw triangles from it).
  SDL_Texture* AtlasTexture() {
    if (!shared->source) return nullptr;
    if (atlas && atlasVersion == shared->atlasVersion) return atlas;
    if (atlasFailed && atlasVersion == shared->atlasVersion) return nullptr;
    if (atlas) SDL_DestroyTexture(atlas);
    atlasVersion = shared->atlasVersion;
    const SpriteAtlas& a = *shared->source;
    atlas = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, a.Width(), a.Height());
    atlasFailed = !atlas || SDL_UpdateTexture(atlas, nullptr, a.Pixels().data(), a.Width() * 4) != 0;
    if (atlasFailed) {
      log::Error("Renderer: the sprite atlas cannot be uploaded for a band ({}): its sprites are left out",
                 SDL_GetError());
      if (atlas) SDL_DestroyTexture(atlas);
      atlas = nullptr;
      return nullptr;
    }
    SDL_SetTextureBlendMode(atlas, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(atlas, SDL_ScaleModeLinear);
    return atlas;
  }

  SDL_FPoint Flip(Vector2 p) const { return {p.x, static_cast<float>(height) - p.y}; }
  SDL_FRect Flip(Rect r) const {
    return {r.x, static_cast<float>(height) - (r.y + r.height), r.width, r.height};
  }

  // Whether this band counts what is first seen in row `y` (each drawn thing is counted once).
  bool Counts(int y) const { return y >= rows.y0 && y < rows.y1; }

  SDL_Rect RowsRect() const { return {0, rows.y0, width, rows.y1 - rows.y0}; }

  // SDL's clip: the command's cut to the band's rows.
  void ApplyClip() {
    if (whole) {
      SDL_RenderSetClipRect(renderer, clip ? &*clip : nullptr);
      return;
    }
    SDL_Rect r = RowsRect();
    if (clip && !SDL_IntersectRect(&*clip, &r, &r)) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer, &r);
  }

  void SetClip(const std::optional<Rect>& to) {
    clip.reset();
    if (to) {
      const SDL_FRect f = Flip(*to);
      const int x0 = static_cast<int>(std::floor(f.x));
      const int y0 = static_cast<int>(std::floor(f.y));
      const int x1 = static_cast<int>(std::ceil(f.x + f.w));
      const int y1 = static_cast<int>(std::ceil(f.y + f.h));
      // An empty clip would read as "no clip" to SDL: nothing of it is drawn instead.
      SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
      if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};
      clip = r;
    }
    ApplyClip();
  }

  SDL_Texture* Sprite(int diameter, SDL_Color col) {
    const std::uint64_t key = (static_cast<std::uint64_t>(diameter) << 32) |
                              (static_cast<std::uint64_t>(col.r) << 24) |
                              (static_cast<std::uint64_t>(col.g) << 16) |
                              (static_cast<std::uint64_t>(col.b) << 8) | col.a;
    auto it = discSprites.find(key);
    if (it == discSprites.end()) {
      DiscSprite made;
      if (SDL_Surface* made_surface = MakeDiscSurface(diameter, col)) {
        made.texture = SDL_CreateTextureFromSurface(renderer, made_surface);
        SDL_FreeSurface(made_surface);
        if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      }
      it = discSprites.emplace(key, made).first;
    }
    it->second.lastUsed = shared->frame;
    return it->second.texture;
  }

  void DrawDiscs(const DrawList& list, const DrawCommand& c) {
    const auto& discs = list.Discs();
    for (std::size_t i = c.firstDisc; i < c.firstDisc + c.discCount; ++i) {
      const Disc& d = discs[i];
      const SDL_FPoint p = Flip(d.center);
      const SDL_Color col = ToSdl(d.color);
      const int diameter = std::max(2, static_cast<int>(std::lround(d.radius * 2.0f)));
      if (diameter <= kMaxDiscSprite) {
        const SDL_Rect dst{static_cast<int>(std::lround(p.x - diameter * 0.5f)),
                           static_cast<int>(std::lround(p.y - diameter * 0.5f)), diameter, diameter};
        if (!whole && !Overlaps(dst, rows)) continue;
        if (SDL_Texture* sprite = Sprite(diameter, col)) {
          SDL_RenderCopy(renderer, sprite, nullptr, &dst);
          continue;
        }
      }
      const SDL_FRect dst{p.x - d.radius, p.y - d.radius, d.radius * 2.0f, d.radius * 2.0f};
      SDL_SetTextureColorMod(disc, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(disc, col.a);
      SDL_RenderCopyF(renderer, disc, nullptr, &dst);
    }
  }

  // The texture of `key`, made with `make` the first time; null when it cannot be made (also
  // remembered, not retried every frame).
  template <class Key, class Hash, class Make>
  SDL_Texture* Cached(std::unordered_map<Key, CachedSprite, Hash>& cache, const Key& key, Make&& make) {
    auto it = cache.find(key);
    if (it == cache.end()) {
      CachedSprite made;
      if (SDL_Surface* made_surface = make()) {
        made.texture = SDL_CreateTextureFromSurface(renderer, made_surface);
        SDL_FreeSurface(made_surface);
        if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      }
      it = cache.emplace(key, made).first;
    }
    it->second.lastUsed = shared->frame;
    return it->second.texture;
  }

  static bool Blittable(const SDL_Rect& r) {
    return r.w > 0 && r.h > 0 && r.w <= kMaxScaledSprite && r.h <= kMaxScaledSprite &&
           static_cast<long>(r.w) * r.h <= kMaxScaledArea;
  }

  // Whether triangles with these corners (y down) may reach the band's rows.
  bool MayReach(const SDL_Vertex* v, int count) const {
    if (whole) return true;
    float top = v[0].position.y;
    float bottom = top;
    for (int i = 1; i < count; ++i) {
      top = std::min(top, v[i].position.y);
      bottom = std::max(bottom, v[i].position.y);
    }
    return !(bottom < static_cast<float>(rows.y0) - 1.0f || top > static_cast<float>(rows.y1) + 1.0f);
  }

  void DrawQuad(const DrawCommand& c) {
    SDL_Vertex v[4];
    bool opaque = true;
    std::array<SDL_Color, 4> colors{};
    for (int i = 0; i < 4; ++i) {
      colors[static_cast<std::size_t>(i)] = ToSdl(c.colors[static_cast<std::size_t>(i)]);
      opaque = opaque && colors[static_cast<std::size_t>(i)].a == 255;
      v[i] = {Flip(c.points[static_cast<std::size_t>(i)]), colors[static_cast<std::size_t>(i)], {0.0f, 0.0f}};
    }
    if (blit) {
      const std::optional<SDL_Rect> r = AlignedRect({v[0].position, v[1].position, v[2].position, v[3].position});
      if (r && r->w <= 0) return;
      if (r && r->h <= 0) return;
      if (r && Blittable(*r)) {
        const bool counted = r->y < height && r->y + r->h > 0 && Counts(std::max(r->y, 0));
        if (counted) ++blits;
        if (!whole && !Overlaps(*r, rows)) return;
        const ShadeKey key{r->w, r->h, {Packed(colors[0]), Packed(colors[1]), Packed(colors[2]), Packed(colors[3])}};
        if (SDL_Texture* t = Cached(shades, key, [&] { return ShadedSurface(r->w, r->h, colors); })) {
          // Opaque: copied, not blended.
          SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          SDL_RenderCopy(renderer, t, nullptr, &*r);
          return;
        }
        if (counted) --blits;
      }
    }
    if (!MayReach(v, 4)) return;
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // An opaque quad needs no blending (the software renderer fills it much faster).
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, nullptr, v, 4, idx, 6);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }

  // The target's pixels, for our own filling and blending (a software renderer's only).
  SDL_Surface* Target() const {
    if (!blit) return nullptr;
    if (surface) return surface;
    return window ? SDL_GetWindowSurface(window) : nullptr;
  }

  // The list's leading opaque quads and rectangles without clip (the field and the lane in
  // perspective: triangles that the software renderer fills slowly), filled by our own code
  // straight into the band's rows over the background, first thing in the frame: the first of
  // them (the field) only where the others leave it showing. Returns how many commands it
  // drew (0: none, and then nothing was drawn).
  std::size_t DrawGround(const DrawList& list) {
    const auto& commands = list.Commands();
    std::size_t n = 0;
    for (const DrawCommand& c : commands) {
      if (c.clip) break;
      const bool opaque = c.kind == DrawCommand::Kind::Quad
                              ? std::all_of(c.colors.begin(), c.colors.end(), [](Color k) { return k.a >= 1.0f; })
                              : c.kind == DrawCommand::Kind::Rect && c.color.a >= 1.0f;
      if (!opaque) break;
      ++n;
    }
    SDL_Surface* onto = n > 0 ? Target() : nullptr;
    if (onto) SDL_RenderFlush(renderer);
    if (!onto || width <= 0 || height <= 0 || onto->format->BytesPerPixel != 4) return 0;
    const int w = std::min(width, onto->w);
    const int h = std::min(height, onto->h);
    if (SDL_MUSTLOCK(onto) && SDL_LockSurface(onto) != 0) return 0;
    auto* px = static_cast<std::uint32_t*>(onto->pixels);
    const int stride = onto->pitch / 4;
    const PixelLayout layout = PixelLayout::Of(onto->format->format);
    const std::uint32_t background = layout.Pack({list.background.r, list.background.g, list.background.b, 1.0f});
    const PixelBox box{0, std::max(0, rows.y0), w, std::min(h, rows.y1)};
    // Under a first command that covers the whole picture (the field) no background shows.
    const DrawCommand& front = commands.front();
    const Rect picture{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
    const bool covered = front.kind == DrawCommand::Kind::Rect
                             ? Intersect(front.rect, picture) == picture
                             : std::all_of(front.points.begin(), front.points.end(), [&](Vector2 p) {
                                 return (p.x <= 0.0f || p.x >= picture.width) && (p.y <= 0.0f || p.y >= picture.height);
                               }) && AlignedRect({Flip(front.points[0]), Flip(front.points[1]), Flip(front.points[2]), Flip(front.points[3])});
    for (int y = box.y0; y < box.y1 && !covered; ++y) std::fill(px + y * stride, px + y * stride + w, background);
    auto corners = [&](const DrawCommand& c) {
      std::array<Vector2, 4> q{};
      for (std::size_t k = 0; k < 4; ++k) q[k] = {c.points[k].x, static_cast<float>(height) - c.points[k].y};
      return q;
    };
    auto rectPixels = [&](const DrawCommand& c) {
      const SDL_FRect r = Flip(c.rect);
      return PixelBox{std::max(0, static_cast<int>(std::ceil(r.x - 0.5f))), std::max(box.y0, static_cast<int>(std::ceil(r.y - 0.5f))),
                      std::min(w, static_cast<int>(std::ceil(r.x + r.w - 0.5f))),
                      std::min(box.y1, static_cast<int>(std::ceil(r.y + r.h - 0.5f)))};
    };
    // What the later commands cover in each row: the first is not filled there.
    const RowSpan* skip = nullptr;
    if (n > 1 && box.y1 > box.y0) {
      cover.Reset(box.y0, box.y1);
      for (std::size_t i = 1; i < n; ++i) {
        const DrawCommand& c = commands[i];
        if (c.kind == DrawCommand::Kind::Rect) {
          const PixelBox r = rectPixels(c);
          for (int y = r.y0; y < r.y1; ++y) cover.Add(y, r.x0, r.x1);
          continue;
        }
        const std::array<Vector2, 4> q = corners(c);
        auto add = [&](int y, int x0, int x1) { cover.Add(y, x0, x1); };
        TriangleSpans(box, {q[0], q[1], q[2]}, add);
        TriangleSpans(box, {q[0], q[2], q[3]}, add);
      }
      skip = cover.Widest();
    }
    for (std::size_t i = 0; i < n; ++i) {
      const DrawCommand& c = commands[i];
      const RowSpan* hole = i == 0 ? skip : nullptr;
      if (c.kind == DrawCommand::Kind::Rect) {
        const PixelBox r = rectPixels(c);
        const std::uint32_t color = layout.Pack(c.color);
        for (int y = r.y0; y < r.y1 && r.x1 > r.x0; ++y) {
          std::uint32_t* row = px + y * stride;
          const RowSpan s = hole ? hole[y - box.y0] : RowSpan{};
          if (s.x1 > s.x0 && s.x0 < r.x1 && s.x1 > r.x0) {
            std::fill(row + r.x0, row + std::max(r.x0, s.x0), color);
            std::fill(row + std::min(r.x1, s.x1), row + r.x1, color);
          } else {
            std::fill(row + r.x0, row + r.x1, color);
          }
        }
        continue;
      }
      const std::array<Vector2, 4> q = corners(c);
      FillTriangle(px, stride, box, {q[0], q[1], q[2]}, {c.colors[0], c.colors[1], c.colors[2]}, layout, hole);
      FillTriangle(px, stride, box, {q[0], q[2], q[3]}, {c.colors[0], c.colors[2], c.colors[3]}, layout, hole);
    }
    if (SDL_MUSTLOCK(onto)) SDL_UnlockSurface(onto);
    return n;
  }

  // A sprite quad as a blit of its part of the atlas made at its size; false when it is not
  // an upright rectangle with one colour (it is then drawn as triangles).
  bool BlitSprite(const SpriteQuad& q) {
    const std::array<SDL_FPoint, 4> p{Flip(q.points[0]), Flip(q.points[1]), Flip(q.points[2]), Flip(q.points[3])};
    const std::optional<SDL_Rect> r = AlignedRect(p);
    if (!r || !(q.colors[0] == q.colors[1] && q.colors[0] == q.colors[2] && q.colors[0] == q.colors[3])) return false;
    // The atlas's part runs the same way as the quad (lower corners at the larger v).
    if (q.uv[0].x != q.uv[3].x || q.uv[1].x != q.uv[2].x || q.uv[0].y != q.uv[1].y || q.uv[2].y != q.uv[3].y ||
        !(q.uv[1].x > q.uv[0].x) || !(q.uv[0].y > q.uv[3].y)) {
      return false;
    }
    if (r->w <= 0 || r->h <= 0) return true;  // smaller than a pixel: nothing to draw
    if (!Blittable(*r)) return false;
    pixman_image_t* onto = TargetImage();
    if (!onto) return false;
    // Not near the band's rows: nothing of it to draw here.
    if (!whole && !Overlaps(*r, rows)) return true;
    const SpriteAtlas& source = *shared->source;
    const float aw = static_cast<float>(source.Width());
    const float ah = static_cast<float>(source.Height());
    const SDL_FRect part{q.uv[0].x * aw, q.uv[3].y * ah, (q.uv[1].x - q.uv[0].x) * aw, (q.uv[0].y - q.uv[3].y) * ah};
    const ScaledKey key{static_cast<int>(std::lround(part.x * 8.0f)), static_cast<int>(std::lround(part.y * 8.0f)),
                        static_cast<int>(std::lround(part.w * 8.0f)), static_cast<int>(std::lround(part.h * 8.0f)),
                        r->w, r->h};
    auto it = scaled.find(key);
    if (it == scaled.end()) {
      ScaledSprite made;
      made.pixels = ResampleAtlas(source, part, r->w, r->h, shared->spriteLayout);
      made.image = pixman_image_create_bits(shared->spriteFormat, r->w, r->h, made.pixels.data(), r->w * 4);
      made.shown = NotClear(made.pixels, r->w, r->h);
      it = scaled.emplace(key, std::move(made)).first;
    }
    ScaledSprite& sprite = it->second;
    sprite.lastUsed = shared->frame;
    if (!sprite.image) return false;
    // Only what is not clear and lies inside the target and the clip.
    SDL_Rect at{0, 0, targetWidth, targetHeight};
    if (clip && !SDL_IntersectRect(&at, &*clip, &at)) return true;
    const SDL_Rect shown{r->x + sprite.shown.x, r->y + sprite.shown.y, sprite.shown.w, sprite.shown.h};
    SDL_Rect seen{};
    if (!SDL_IntersectRect(&at, &shown, &seen)) return true;
    // Counted once, by the band its top row lies in; drawn by each band where it crosses it.
    if (Counts(seen.y)) ++blits;
    if (!whole) {
      const SDL_Rect band = RowsRect();
      if (!SDL_IntersectRect(&seen, &band, &seen)) return true;
    }
    // Triangles gathered before this sprite, and what the renderer still holds, are drawn
    // before it.
    FlushGeometry();
    SDL_RenderFlush(renderer);
    const SDL_Color tint = ToSdl(q.colors[0]);
    const bool plain = tint.r == 255 && tint.g == 255 && tint.b == 255 && tint.a == 255;
    pixman_image_t* picture = plain ? sprite.image : Tinted(sprite, r->w, r->h, tint);
    if (!picture) return false;
    pixman_image_composite32(PIXMAN_OP_OVER, picture, nullptr, onto, seen.x - r->x, seen.y - r->y, 0, 0, seen.x,
                             seen.y, seen.w, seen.h);
    if (!plain) pixman_image_unref(picture);
    return true;
  }

  // A sprite quad with level upper and lower edges (what stands or lies in the level, seen in
  // perspective), blended by our own code; false when it is not one (it is then drawn as
  // triangles).
  bool BlendSprite(const SpriteQuad& q) {
    if (!(q.colors[0] == q.colors[1] && q.colors[0] == q.colors[2] && q.colors[0] == q.colors[3])) return false;
    const std::array<Vector2, 4> p = PointsDown(q, height);
    if (!IsLevelQuad(p, q.uv) || !TargetImage() || shared->premultiplied.empty()) return false;
    PixelBox box{0, 0, targetWidth, targetHeight};
    if (clip) {
      box = {std::max(0, clip->x), std::max(0, clip->y), std::min(targetWidth, clip->x + clip->w),
             std::min(targetHeight, clip->y + clip->h)};
    }
    // Its rows (from its upper edge to its lower, y down) that are seen: counted by the band
    // the first of them lies in, drawn by each band they cross.
    const int top = std::max(box.y0, static_cast<int>(std::ceil(p[3].y - 0.5f)));
    const int bottom = std::min(box.y1, static_cast<int>(std::ceil(p[0].y - 0.5f)));
    if (top >= bottom) return true;
    if (Counts(top)) ++blits;
    box.y0 = std::max(box.y0, rows.y0);
    box.y1 = std::min(box.y1, rows.y1);
    if (std::max(top, box.y0) >= std::min(bottom, box.y1)) return true;
    FlushGeometry();
    SDL_RenderFlush(renderer);
    const SDL_Color c = ToSdl(q.colors[0]);
    const PixelLayout& layout = shared->spriteLayout;
    std::array<std::uint32_t, 4> tint{};
    tint[static_cast<std::size_t>(layout.rShift / 8)] = (c.r * c.a + 127u) / 255u;
    tint[static_cast<std::size_t>(layout.gShift / 8)] = (c.g * c.a + 127u) / 255u;
    tint[static_cast<std::size_t>(layout.bShift / 8)] = (c.b * c.a + 127u) / 255u;
    tint[3] = c.a;
    const SpriteAtlas& source = *shared->source;
    BlendLevelQuad(static_cast<std::uint32_t*>(targetPixels), targetPitch / 4, box, p, q.uv,
                   {shared->premultiplied.data(), source.Width(), source.Height()}, tint);
    return true;
  }

  // The sprite's pixels times the tint (each channel by its own, alpha by the tint's alpha:
  // premultiplied, so the colour channels take the alpha too), as a picture of its own.
  pixman_image_t* Tinted(const ScaledSprite& sprite, int width, int height, SDL_Color tint) {
    tinted.resize(sprite.pixels.size());
    const PixelLayout& l = shared->spriteLayout;
    const std::uint32_t alpha = tint.a;
    const std::uint32_t factor[4] = {tint.r * alpha, tint.g * alpha, tint.b * alpha, 255u * alpha};
    const int shifts[4] = {l.rShift, l.gShift, l.bShift, l.aShift};
    for (std::size_t i = 0; i < sprite.pixels.size(); ++i) {
      const std::uint32_t p = sprite.pixels[i];
      std::uint32_t out = 0;
      for (int k = 0; k < 4; ++k) {
        const std::uint32_t v = (p >> shifts[k]) & 0xffu;
        out |= ((v * factor[k] + 255u * 255u / 2u) / (255u * 255u)) << shifts[k];
      }
      tinted[i] = out;
    }
    return pixman_image_create_bits(shared->spriteFormat, width, height, tinted.data(), width * 4);
  }

  // The target as a pixman picture (made again when its pixels move, as a resized window's
  // do); null when pixman has no format for it (sprites are then drawn as triangles).
  pixman_image_t* TargetImage() {
    SDL_Surface* onto = Target();
    if (!onto || onto->format->BytesPerPixel != 4 || SDL_MUSTLOCK(onto)) return nullptr;
    if (targetImage && onto->pixels == targetPixels && onto->w == targetWidth && onto->h == targetHeight &&
        onto->pitch == targetPitch && onto->format->format == imageFormat) {
      return targetImage;
    }
    if (targetImage) pixman_image_unref(targetImage);
    targetImage = nullptr;
    const std::optional<pixman_format_code_t> format = PixmanFormat(PixelLayout::Of(onto->format->format));
    if (!format) return nullptr;
    targetImage = pixman_image_create_bits(*format, onto->w, onto->h, static_cast<std::uint32_t*>(onto->pixels),
                                           onto->pitch);
    targetPixels = onto->pixels;
    targetWidth = onto->w;
    targetHeight = onto->h;
    targetPitch = onto->pitch;
    imageFormat = onto->format->format;
    return targetImage;
  }

  void ForgetScaled(bool unusedOnly = false) {
    for (auto it = scaled.begin(); it != scaled.end();) {
      if (unusedOnly && shared && shared->frame - it->second.lastUsed <= static_cast<std::uint64_t>(Renderer::kTextKeepFrames)) {
        ++it;
        continue;
      }
      if (it->second.image) pixman_image_unref(it->second.image);
      it = scaled.erase(it);
    }
  }

  void FlushGeometry() {
    if (vertices.empty()) return;
    SDL_RenderGeometry(renderer, AtlasTexture(), vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
  }

  // The run of sprites: upright ones blitted where that is faster, the rest in as few
  // SDL_RenderGeometry calls as keep the order they are drawn in.
  void DrawSprites(const DrawList& list, const DrawCommand& c) {
    if (!shared->source || c.spriteCount == 0) return;
    const auto& quads = list.Sprites();
    vertices.clear();
    indices.clear();
    for (std::size_t i = c.firstSprite; i < c.firstSprite + c.spriteCount; ++i) {
      const SpriteQuad& q = quads[i];
      if (!whole) {
        // Wholly above or below the band: nothing of it is drawn here, whichever way.
        const float lowest = std::min({q.points[0].y, q.points[1].y, q.points[2].y, q.points[3].y});
        const float highest = std::max({q.points[0].y, q.points[1].y, q.points[2].y, q.points[3].y});
        const float top = static_cast<float>(height) - highest;
        const float bottom = static_cast<float>(height) - lowest;
        if (bottom < static_cast<float>(rows.y0) - 1.0f || top > static_cast<float>(rows.y1) + 1.0f) continue;
      }
      if (blit && (BlitSprite(q) || BlendSprite(q))) continue;
      SDL_Vertex v[4];
      for (int k = 0; k < 4; ++k) v[k] = {Flip(q.points[k]), ToSdl(q.colors[k]), {q.uv[k].x, q.uv[k].y}};
      if (!MayReach(v, 4)) continue;
      const int base = static_cast<int>(vertices.size());
      vertices.insert(vertices.end(), v, v + 4);
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    FlushGeometry();
  }

  void DrawText(std::pair<std::size_t, std::size_t> run) {
    for (std::size_t i = run.first; i < run.first + run.second; ++i) {
      const PlacedLine& placed = shared->placed[i];
      const SDL_FRect& dst = placed.dst;
      const bool turned = placed.angle != 0.0f;
      // A turned line reaches beyond its upright box: every band draws it, cut to its rows.
      if (!whole && !turned &&
          (dst.y >= static_cast<float>(rows.y1) || dst.y + dst.h <= static_cast<float>(rows.y0))) {
        continue;
      }
      SDL_Texture* texture = Line(*placed.line);
      if (!texture) continue;
      SDL_SetTextureColorMod(texture, placed.color.r, placed.color.g, placed.color.b);
      SDL_SetTextureAlphaMod(texture, placed.color.a);
      if (turned) {
        SDL_RenderCopyExF(renderer, texture, nullptr, &dst, -static_cast<double>(placed.angle), &placed.centre,
                          SDL_FLIP_NONE);
      } else {
        SDL_RenderCopyF(renderer, texture, nullptr, &dst);
      }
    }
  }

  // This band's copy of a rendered line (SDL's textures belong to one renderer).
  SDL_Texture* Line(const SharedLine& line) {
    auto it = texts.find(line.id);
    if (it == texts.end()) {
      CachedText made;
      const SDL_Surface* s = line.surface;
      // Made from the shared pixels without touching the shared surface itself (other bands
      // read it at the same time).
      made.texture = SDL_CreateTexture(renderer, s->format->format, SDL_TEXTUREACCESS_STATIC, s->w, s->h);
      if (made.texture && SDL_UpdateTexture(made.texture, nullptr, s->pixels, s->pitch) != 0) {
        SDL_DestroyTexture(made.texture);
        made.texture = nullptr;
      }
      if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      made.width = s->w;
      made.height = s->h;
      it = texts.emplace(line.id, made).first;
    }
    it->second.lastUsed = shared->frame;
    return it->second.texture;
  }

  template <class Map>
  void ForgetUnused(Map& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (shared->frame - it->second.lastUsed > static_cast<std::uint64_t>(Renderer::kTextKeepFrames)) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  // The whole list, cut to the band's rows.
  void Draw(const DrawList& list, const Shared& frame) {
    const auto start = std::chrono::steady_clock::now();
    DrawRows(list, frame);
    cost = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  }

  void DrawRows(const DrawList& list, const Shared& frame) {
    shared = &frame;
    blits = 0;
    if (!renderer) return;
    if (SDL_Surface* onto = Target();
        (onto && onto->format->format != spriteFormat) || scaledVersion != frame.atlasVersion) {
      // Sprites made for another channel order or from another atlas.
      ForgetScaled();
      spriteFormat = onto ? onto->format->format : static_cast<Uint32>(SDL_PIXELFORMAT_UNKNOWN);
      scaledVersion = frame.atlasVersion;
    }
    clip.reset();
    ApplyClip();
    const std::size_t drawn = blit ? DrawGround(list) : 0;
    if (drawn == 0) {
      const SDL_Color bg = ToSdl(list.background);
      SDL_Surface* onto = whole ? nullptr : Target();
      if (onto && !SDL_MUSTLOCK(onto)) {
        // SDL's clear ignores the clip: the band's rows are filled here instead.
        SDL_RenderFlush(renderer);
        const Uint32 packed = SDL_MapRGBA(onto->format, bg.r, bg.g, bg.b, 255);
        for (int y = std::max(0, rows.y0); y < std::min(onto->h, rows.y1); ++y) {
          auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(onto->pixels) + y * onto->pitch);
          std::fill(row, row + onto->w, packed);
        }
      } else {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(renderer, bg.r, bg.g, bg.b, 255);
        SDL_RenderClear(renderer);
      }
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    bool clipped = false;
    for (std::size_t i = drawn; i < list.Commands().size(); ++i) {
      const DrawCommand& c = list.Commands()[i];
      if (c.clip || clipped) {
        SetClip(c.clip);
        clipped = c.clip.has_value();
      }
      switch (c.kind) {
        case DrawCommand::Kind::Rect: {
          const SDL_Color col = ToSdl(c.color);
          SDL_SetRenderDrawColor(renderer, col.r, col.g, col.b, col.a);
          const SDL_FRect r = Flip(c.rect);
          SDL_RenderFillRectF(renderer, &r);
          break;
        }
        case DrawCommand::Kind::Quad:
          DrawQuad(c);
          break;
        case DrawCommand::Kind::Text:
          DrawText(frame.textRuns[i]);
          break;
        case DrawCommand::Kind::Sprites:
          DrawSprites(list, c);
          break;
        case DrawCommand::Kind::Discs:
          DrawDiscs(list, c);
          break;
      }
    }
    clip.reset();
    // Left as it was found: whatever draws with the renderer after the frame sees all of it.
    if (clipped || !whole) SDL_RenderSetClipRect(renderer, nullptr);
    SDL_RenderFlush(renderer);
    if (frame.frame % 60 == 0) {
      ForgetUnused(texts);
      ForgetUnused(discSprites);
      ForgetScaled(true);
      ForgetUnused(shades);
    }
  }
};

// The bands past the first, each drawn by a thread of its own that keeps its band (and every
// SDL object of it) to itself; the first band is drawn by the caller meanwhile.
class BandThreads {
 public:
  // What each thread runs for its band: a plain function and what it needs.
  struct Job {
    void (*run)(void* context, std::size_t band) = nullptr;
    void* context = nullptr;
  };

  explicit BandThreads(std::vector<std::unique_ptr<Band>>& bands) : m_Bands(bands) {}
  ~BandThreads() { Stop(); }

  std::size_t Count() const { return m_Threads.size(); }
  void Start(std::size_t count) {
    while (m_Threads.size() < count) {
      const std::size_t band = m_Threads.size() + 1;
      m_Threads.emplace_back([this, band] { Loop(band); });
    }
  }
  // Runs job(1..Count()) on the threads and job(0) here, and returns when all are done.
  void Run(const Job& job) {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Job = &job;
      m_Pending = m_Threads.size();
      ++m_Generation;
    }
    m_Wake.notify_all();
    job.run(job.context, 0);
    std::unique_lock<std::mutex> lock(m_Mutex);
    m_Done.wait(lock, [&] { return m_Pending == 0; });
    m_Job = nullptr;
  }
  void Stop() {
    {
      std::lock_guard<std::mutex> lock(m_Mutex);
      m_Stop = true;
    }
    m_Wake.notify_all();
    for (std::thread& t : m_Threads) t.join();
    m_Threads.clear();
  }

 private:
  void Loop(std::size_t band) {
    std::uint64_t seen = 0;
    while (true) {
      const Job* job = nullptr;
      {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Wake.wait(lock, [&] { return m_Stop || m_Generation != seen; });
        if (m_Stop) break;
        seen = m_Generation;
        job = m_Job;
      }
      job->run(job->context, band);
      {
        std::lock_guard<std::mutex> lock(m_Mutex);
        if (--m_Pending == 0) m_Done.notify_one();
      }
    }
    // What the band made with SDL goes with the thread that made it, and so does what SDL
    // keeps for the thread (its error text).
    if (band < m_Bands.size()) m_Bands[band]->Release();
    SDL_TLSCleanup();
  }

  std::vector<std::unique_ptr<Band>>& m_Bands;
  std::vector<std::thread> m_Threads;
  std::mutex m_Mutex;
  std::condition_variable m_Wake;
  std::condition_variable m_Done;
  const Job* m_Job = nullptr;
  std::size_t m_Pending = 0;
  std::uint64_t m_Generation = 0;
  bool m_Stop = false;
};

}  // namespace

struct Renderer::Impl {
  Shared shared;
  // The first band is the renderer of the window or of the offscreen picture.
  std::vector<std::unique_ptr<Band>> bands;
  BandThreads threads{bands};
  // Bands asked for (0: as many as the machine's cores allow, at most kMaxBands).
  int wanted = 1;
  int used = 1;

  Impl() { bands.push_back(std::make_unique<Band>()); }
  ~Impl() {
    threads.Stop();
    bands.front()->Release();
    for (auto& [key, line] : shared.lines) {
      if (line.surface) SDL_FreeSurface(line.surface);
    }
  }

  Band& Main() { return *bands.front(); }

  // The lines of the frame's texts rendered (here, by the thread that owns the fonts) and
  // laid out, for the bands to copy.
  void LayOutTexts(const DrawList& list, const Font* font, const Font* iconFont) {
    shared.placed.clear();
    shared.textRuns.assign(list.Commands().size(), {0, 0});
    for (std::size_t i = 0; i < list.Commands().size(); ++i) {
      const DrawCommand& c = list.Commands()[i];
      if (c.kind != DrawCommand::Kind::Text) continue;
      const Font* f = c.icon ? iconFont : font;
      if (!f) continue;
      const std::size_t firstLine = shared.placed.size();
      LayOutText(*f, c);
      shared.textRuns[i] = {firstLine, shared.placed.size() - firstLine};
    }
  }

  const SharedLine* Line(const Font& font, int size, const std::string& line, bool icon) {
    TextKey key{size, icon, line};
    auto it = shared.lines.find(key);
    if (it == shared.lines.end()) {
      SharedLine made;
      if (auto* ttf = static_cast<TTF_Font*>(font.AtSize(size))) {
        made.surface = TTF_RenderUTF8_Blended(ttf, line.c_str(), SDL_Color{255, 255, 255, 255});
      }
      made.id = shared.nextLineId++;
      it = shared.lines.emplace(std::move(key), made).first;
    }
    it->second.lastUsed = shared.frame;
    return it->second.surface ? &it->second : nullptr;
  }

  void LayOutText(const Font& font, const DrawCommand& c) {
    const int size = std::min(c.pixelSize, Font::kMaxPixelSize);
    const int skip = font.LineSkip(size);
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (true) {
      const std::size_t end = c.text.find('\n', start);
      lines.push_back(c.text.substr(start, end == std::string::npos ? end : end - start));
      if (end == std::string::npos) break;
      start = end + 1;
    }
    const float total = static_cast<float>(skip) * static_cast<float>(lines.size());
    const int a = static_cast<int>(c.alignment);
    const int column = a % 3;  // left, centre, right
    const int row = a / 3;     // upper, middle, lower
    // Screen y (down) of the first line's top.
    const SDL_FRect box{c.rect.x, static_cast<float>(shared.height) - (c.rect.y + c.rect.height), c.rect.width,
                        c.rect.height};
    float top = box.y;
    if (row == 1) top = box.y + (box.h - total) * 0.5f;
    if (row == 2) top = box.y + box.h - total;
    const SDL_Color col = ToSdl(c.color);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const SharedLine* t = Line(font, size, lines[i], c.icon);
      if (!t) continue;
      const float width = static_cast<float>(t->surface->w);
      float x = box.x;
      if (column == 1) x = box.x + (box.w - width) * 0.5f;
      if (column == 2) x = box.x + box.w - width;
      const SDL_FRect dst{std::round(x), std::round(top + static_cast<float>(skip * i)), width,
                          static_cast<float>(t->surface->h)};
      // Turned about the box's centre; the screen's y runs down, so the angle is clockwise.
      const SDL_FPoint centre{box.x + box.w * 0.5f - dst.x, box.y + box.h * 0.5f - dst.y};
      shared.placed.push_back({t, dst, col, c.angle, centre});
    }
  }

  void ForgetUnusedLines() {
    for (auto it = shared.lines.begin(); it != shared.lines.end();) {
      if (shared.frame - it->second.lastUsed > static_cast<std::uint64_t>(Renderer::kTextKeepFrames)) {
        if (it->second.surface) SDL_FreeSurface(it->second.surface);
        it = shared.lines.erase(it);
      } else {
        ++it;
      }
    }
  }

  // How many bands this frame is drawn in, and their rows: as many rows each as take about as
  // long to draw, by what the rows cost in the last frames (a far crowd is many small sprites
  // in few rows). Where the bands' edges lie changes nothing in the picture.
  int Split(int height) {
    Band& main = Main();
    SDL_Surface* target = main.Target();
    int n = 1;
    if (target && target->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(target)) {
      n = wanted > 0 ? wanted : static_cast<int>(std::min<unsigned>(std::max(1u, std::thread::hardware_concurrency()), kMaxBands));
      n = std::clamp(std::min(n, height / kMinBandRows), 1, kMaxBands);
    }
    bands.reserve(static_cast<std::size_t>(n));
    while (static_cast<int>(bands.size()) < n) bands.push_back(std::make_unique<Band>());
    if (n > 1) Learn(height, n);
    for (int i = 0; i < static_cast<int>(bands.size()); ++i) {
      Band& b = *bands[static_cast<std::size_t>(i)];
      b.rows = i >= n ? Rows{0, 0} : n == 1 ? Rows{0, height} : Rows{edges[static_cast<std::size_t>(i)], edges[static_cast<std::size_t>(i) + 1]};
      b.whole = n == 1;
      b.cost = 0.0;
    }
    return n;
  }

  // The cost of each slice of rows, learnt from the bands' times, and the bands' edges that
  // share it out evenly.
  void Learn(int height, int n) {
    if (costHeight != height || static_cast<int>(edges.size()) != n + 1) {
      // A new size: even bands, even costs.
      costHeight = height;
      rowCost.assign(kCostSlices, 1.0);
      edges.resize(static_cast<std::size_t>(n) + 1);
      for (int i = 0; i <= n; ++i) edges[static_cast<std::size_t>(i)] = height * i / n;
      return;
    }
    // Each band's time spread evenly over its rows, blended into what was known.
    std::array<double, kCostSlices> seen{};
    for (int i = 0; i < n; ++i) {
      const Band& b = *bands[static_cast<std::size_t>(i)];
      const int rows = b.rows.y1 - b.rows.y0;
      if (rows <= 0 || b.cost <= 0.0) return;  // not drawn last frame: nothing learnt
      for (int k = 0; k < kCostSlices; ++k) {
        const int from = height * k / kCostSlices;
        const int to = height * (k + 1) / kCostSlices;
        const int overlap = std::min(to, b.rows.y1) - std::max(from, b.rows.y0);
        if (overlap > 0) seen[static_cast<std::size_t>(k)] += b.cost * overlap / rows;
      }
    }
    double total = 0.0;
    for (int k = 0; k < kCostSlices; ++k) {
      double& c = rowCost[static_cast<std::size_t>(k)];
      c = c * (1.0 - kCostBlend) + seen[static_cast<std::size_t>(k)] * kCostBlend;
      total += c;
    }
    if (!(total > 0.0)) return;
    // Band i ends where i + 1 n-ths of the cost are spent, at least kMinLearntRows tall.
    double spent = 0.0;
    int k = 0;
    for (int i = 1; i < n; ++i) {
      const double goal = total * i / n;
      while (k < kCostSlices - 1 && spent + rowCost[static_cast<std::size_t>(k)] < goal) spent += rowCost[static_cast<std::size_t>(k++)];
      const int from = height * k / kCostSlices;
      const int to = height * (k + 1) / kCostSlices;
      const double part = rowCost[static_cast<std::size_t>(k)] > 0.0 ? (goal - spent) / rowCost[static_cast<std::size_t>(k)] : 0.0;
      const int edge = from + static_cast<int>(std::lround(std::clamp(part, 0.0, 1.0) * (to - from)));
      const int lowest = edges[static_cast<std::size_t>(i) - 1] + kMinLearntRows;
      const int highest = height - (n - i) * kMinLearntRows;
      edges[static_cast<std::size_t>(i)] = std::clamp(edge, lowest, highest);
    }
  }

  static constexpr int kCostSlices = 64;
  static constexpr double kCostBlend = 0.2;
  static constexpr int kMinLearntRows = 32;
  int costHeight = 0;
  std::vector<double> rowCost;
  std::vector<int> edges;
};

std::unique_ptr<Renderer> Renderer::ForWindow(void* sdlWindow) {
  auto impl = std::make_unique<Impl>();
  Band& main = impl->Main();
  main.renderer = SDL_CreateRenderer(static_cast<SDL_Window*>(sdlWindow), -1, 0);
  if (!main.renderer || !main.MakeDiscTexture()) {
    log::Error("Window: no renderer for the window ({}): running headless", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  main.blit = SDL_GetRendererInfo(main.renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  main.window = static_cast<SDL_Window*>(sdlWindow);
  // An accelerated renderer draws in one piece; a software one in bands, as offscreen.
  impl->wanted = main.blit ? 0 : 1;
  log::Info("Window: drawn with SDL's {} renderer{}", info.name ? info.name : "unknown",
            main.blit ? " (sprites blitted at their size, in bands)" : "");
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height, int bands) {
  auto impl = std::make_unique<Impl>();
  Band& main = impl->Main();
  main.surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                SDL_PIXELFORMAT_RGBA32);
  if (main.surface) main.renderer = SDL_CreateSoftwareRenderer(main.surface);
  if (!main.renderer || !main.MakeDiscTexture()) {
    log::Error("Renderer: no offscreen target of {}x{} ({})", width, height, SDL_GetError());
    return nullptr;
  }
  main.blit = true;
  impl->wanted = std::clamp(bands, 0, kMaxBands);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
Renderer::~Renderer() = default;

Vector2 Renderer::OutputSize() const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(m_Impl->Main().renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void* Renderer::NativeHandle() const { return m_Impl->Main().renderer; }

std::size_t Renderer::CachedTexts() const {
  return m_Impl->shared.lines.size();
}

std::size_t Renderer::CachedDiscs() const {
  std::size_t n = 0;
  for (const auto& b : m_Impl->bands) n += b->discSprites.size();
  return n;
}

std::size_t Renderer::CachedSprites() const {
  std::size_t n = 0;
  for (const auto& b : m_Impl->bands) n += b->scaled.size() + b->shades.size();
  return n;
}

std::size_t Renderer::SpriteBlits() const {
  std::size_t n = 0;
  for (int i = 0; i < m_Impl->used; ++i) n += m_Impl->bands[static_cast<std::size_t>(i)]->blits;
  return n;
}

int Renderer::Bands() const { return m_Impl->used; }

void Renderer::Draw(const DrawList& list, const Font* font) {
  Impl& m = *m_Impl;
  Shared& shared = m.shared;
  ++shared.frame;
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(m.Main().renderer, &w, &h);
  shared.width = w;
  shared.height = h;
  // Made here, between frames: what the bands only read.
  if (SDL_Surface* target = m.Main().Target(); target && target->format->format != shared.targetFormat) {
    shared.targetFormat = target->format->format;
    // Sprites are resampled in the target's channel order, with alpha.
    if (PixmanFormat(PixelLayout::Of(shared.targetFormat))) {
      shared.spriteLayout = PixelLayout::Of(shared.targetFormat);
      shared.spriteLayout.alpha = true;
      shared.spriteLayout.aShift = 24;
      shared.spriteFormat = *PixmanFormat(shared.spriteLayout);
    }
    shared.premultiplied.clear();
  }
  // The whole atlas premultiplied, once a frame first lays a sprite over a quad in perspective.
  if (m.Main().blit && shared.source && shared.premultiplied.empty() && AnyLevelQuad(list, h)) {
    shared.premultiplied = Premultiplied(*shared.source, shared.spriteLayout);
  }
  m.LayOutTexts(list, font, m_IconFont);
  m.used = m.Split(h);
  m_SpriteBatches = 0;
  if (shared.source) {
    for (const DrawCommand& c : list.Commands()) {
      if (c.kind == DrawCommand::Kind::Sprites) ++m_SpriteBatches;
    }
  }
  for (auto& band : m.bands) {
    band->width = w;
    band->height = h;
  }
  if (m.used == 1) {
    m.Main().Draw(list, shared);
  } else {
    SDL_Surface* target = m.Main().Target();
    struct Frame {
      Impl* impl;
      const DrawList* list;
      TargetView target;
    } frame{&m, &list, {target->pixels, target->w, target->h, target->pitch, target->format->format}};
    m.threads.Start(m.bands.size() - 1);
    m.threads.Run({[](void* context, std::size_t band) {
                     const Frame& f = *static_cast<const Frame*>(context);
                     if (static_cast<int>(band) >= f.impl->used) return;
                     Band& b = *f.impl->bands[band];
                     if (band > 0 && !b.Over(f.target)) return;
                     b.Draw(*f.list, f.impl->shared);
                   },
                   &frame});
  }
  if (shared.frame % 60 == 0) m.ForgetUnusedLines();
}

bool Renderer::SetAtlas(const SpriteAtlas* atlas) {
  Impl& m = *m_Impl;
  Band& main = m.Main();
  if (main.atlas) SDL_DestroyTexture(main.atlas);
  main.atlas = nullptr;
  m_Atlas = nullptr;
  m.shared.source = nullptr;
  ++m.shared.atlasVersion;
  // What was made from the old atlas shows the old pictures (each band lets its own go).
  m.shared.premultiplied.clear();
  if (!atlas) return true;
  main.atlas = SDL_CreateTexture(main.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                                 atlas->Width(), atlas->Height());
  if (!main.atlas || SDL_UpdateTexture(main.atlas, nullptr, atlas->Pixels().data(), atlas->Width() * 4) != 0) {
    m_Error = SDL_GetError();
    log::Error("Renderer: the sprite atlas of {}x{} cannot be uploaded ({}): sprites are left out",
               atlas->Width(), atlas->Height(), m_Error);
    if (main.atlas) SDL_DestroyTexture(main.atlas);
    main.atlas = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(main.atlas, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(main.atlas, SDL_ScaleModeLinear);
  main.atlasVersion = m.shared.atlasVersion;
  m_Atlas = atlas;
  m.shared.source = atlas;
  return true;
}

void Renderer::Present() {
  if (!m_Impl->Main().surface) SDL_RenderPresent(m_Impl->Main().renderer);
}

bool Renderer::SetVSync(bool on) {
  if (m_Impl->Main().surface || !m_Impl->Main().renderer) return false;
  return SDL_RenderSetVSync(m_Impl->Main().renderer, on ? 1 : 0) == 0;
}

Color Renderer::PixelAt(int x, int y) const {
  const Vector2 size = OutputSize();
  const int h = static_cast<int>(size.y);
  if (x < 0 || y < 0 || x >= static_cast<int>(size.x) || y >= h) return Color::Clear();
  SDL_Rect r{x, h - 1 - y, 1, 1};
  Uint8 px[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(m_Impl->Main().renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) {
    return Color::Clear();
  }
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1.0f};
}

std::vector<std::uint8_t> Renderer::ReadPixels() const {
  const Vector2 size = OutputSize();
  const int w = static_cast<int>(size.x);
  const int h = static_cast<int>(size.y);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  if (px.empty() || SDL_RenderReadPixels(m_Impl->Main().renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
                                         px.data(), w * 4) != 0) {
    return {};
  }
  for (std::size_t i = 3; i < px.size(); i += 4) px[i] = 255;  // opaque, as PixelAt
  return px;
}

bool Renderer::SavePng(const std::string& path) const {
  const Vector2 size = OutputSize();
  const int w = static_cast<int>(size.x);
  const int h = static_cast<int>(size.y);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  if (!s) {
    m_Error = SDL_GetError();
    return false;
  }
  bool ok = SDL_RenderReadPixels(m_Impl->Main().renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels,
                                 s->pitch) == 0;
  if (ok) {
    // Opaque: a window's frame has no alpha of its own to keep.
    auto* px = static_cast<Uint8*>(s->pixels);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) px[y * s->pitch + x * 4 + 3] = 255;
    }
    ok = IMG_SavePNG(s, path.c_str()) == 0;
  }
  if (!ok) m_Error = SDL_GetError();
  SDL_FreeSurface(s);
  return ok;
}

}  // namespace engine::render
