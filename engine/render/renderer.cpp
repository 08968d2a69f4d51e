#include "engine/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>
#include <pixman.h>

#include <algorithm>
#include <array>
#include <cmath>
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

}  // namespace

struct Renderer::Impl {
  SDL_Renderer* renderer = nullptr;
  SDL_Surface* surface = nullptr;  // offscreen only
  SDL_Texture* disc = nullptr;
  SDL_Texture* atlas = nullptr;
  std::vector<SDL_Vertex> vertices;
  std::vector<int> indices;
  std::unordered_map<TextKey, CachedText, TextKeyHash> texts;
  std::unordered_map<std::uint64_t, DiscSprite> discSprites;
  std::unordered_map<ScaledKey, ScaledSprite, ScaledKeyHash> scaled;
  std::unordered_map<ShadeKey, CachedSprite, ShadeKeyHash> shades;
  const SpriteAtlas* source = nullptr;
  // Axis-aligned sprites and shaded rectangles are blitted from pictures made at their size
  // (a software renderer's plain blit is many times faster than its textured triangles, which
  // it fills pixel by pixel); an accelerated renderer batches triangles instead.
  bool blit = false;
  // The clip of the command being drawn, in the target's pixels (y down).
  std::optional<SDL_Rect> clip;
  // The target as pixman sees it, and the layout the sprites are resampled in to match it.
  pixman_image_t* targetImage = nullptr;
  void* targetPixels = nullptr;
  int targetWidth = 0;
  int targetHeight = 0;
  int targetPitch = 0;
  Uint32 targetFormat = SDL_PIXELFORMAT_UNKNOWN;
  PixelLayout spriteLayout;
  pixman_format_code_t spriteFormat = PIXMAN_a8b8g8r8;
  std::vector<std::uint32_t> tinted;
  // The atlas premultiplied in the sprites' layout, for quads in perspective.
  std::vector<std::uint32_t> premultiplied;
  SDL_Window* window = nullptr;  // a window's renderer only
  std::size_t blits = 0;
  std::uint64_t frame = 0;
  int height = 0;

  ~Impl() {
    for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
    ForgetScaled();
    if (targetImage) pixman_image_unref(targetImage);
    for (auto& [key, t] : shades) SDL_DestroyTexture(t.texture);
    for (auto& [key, d] : discSprites) SDL_DestroyTexture(d.texture);
    if (disc) SDL_DestroyTexture(disc);
    if (atlas) SDL_DestroyTexture(atlas);
    if (renderer) SDL_DestroyRenderer(renderer);
    if (surface) SDL_FreeSurface(surface);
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

  SDL_FPoint Flip(Vector2 p) const { return {p.x, static_cast<float>(height) - p.y}; }
  SDL_FRect Flip(Rect r) const {
    return {r.x, static_cast<float>(height) - (r.y + r.height), r.width, r.height};
  }

  void SetClip(const std::optional<Rect>& to) {
    clip.reset();
    if (!to) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    const SDL_FRect f = Flip(*to);
    const int x0 = static_cast<int>(std::floor(f.x));
    const int y0 = static_cast<int>(std::floor(f.y));
    const int x1 = static_cast<int>(std::ceil(f.x + f.w));
    const int y1 = static_cast<int>(std::ceil(f.y + f.h));
    // An empty clip would read as "no clip" to SDL: nothing of it is drawn instead.
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer, &r);
    clip = r;
  }

  SDL_Texture* Sprite(int diameter, SDL_Color col) {
    const std::uint64_t key = (static_cast<std::uint64_t>(diameter) << 32) |
                              (static_cast<std::uint64_t>(col.r) << 24) |
                              (static_cast<std::uint64_t>(col.g) << 16) |
                              (static_cast<std::uint64_t>(col.b) << 8) | col.a;
    auto it = discSprites.find(key);
    if (it == discSprites.end()) {
      DiscSprite made;
      if (SDL_Surface* surface = MakeDiscSurface(diameter, col)) {
        made.texture = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      }
      it = discSprites.emplace(key, made).first;
    }
    it->second.lastUsed = frame;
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
        if (SDL_Texture* sprite = Sprite(diameter, col)) {
          const SDL_Rect dst{static_cast<int>(std::lround(p.x - diameter * 0.5f)),
                             static_cast<int>(std::lround(p.y - diameter * 0.5f)), diameter,
                             diameter};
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
      if (SDL_Surface* surface = make()) {
        made.texture = SDL_CreateTextureFromSurface(renderer, surface);
        SDL_FreeSurface(surface);
        if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      }
      it = cache.emplace(key, made).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture;
  }

  static bool Blittable(const SDL_Rect& r) {
    return r.w > 0 && r.h > 0 && r.w <= kMaxScaledSprite && r.h <= kMaxScaledSprite &&
           static_cast<long>(r.w) * r.h <= kMaxScaledArea;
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
        const ShadeKey key{r->w, r->h, {Packed(colors[0]), Packed(colors[1]), Packed(colors[2]), Packed(colors[3])}};
        if (SDL_Texture* t = Cached(shades, key, [&] { return ShadedSurface(r->w, r->h, colors); })) {
          // Opaque: copied, not blended.
          SDL_SetTextureBlendMode(t, opaque ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND);
          SDL_RenderCopy(renderer, t, nullptr, &*r);
          ++blits;
          return;
        }
      }
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // An opaque quad needs no blending (the software renderer fills it much faster).
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, nullptr, v, 4, idx, 6);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }

  // The list's leading opaque quads and rectangles without clip (the field and the lane in
  // perspective: triangles that the software renderer fills slowly), filled by our own code
  // straight into the target over the background, first thing in the frame. Returns how many
  // commands it drew (0: none, and then nothing was drawn: the caller clears).
  std::size_t DrawGround(const DrawList& list, int width) {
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
    width = std::min(width, onto->w);
    height = std::min(height, onto->h);
    if (SDL_MUSTLOCK(onto) && SDL_LockSurface(onto) != 0) return 0;
    auto* px = static_cast<std::uint32_t*>(onto->pixels);
    const int stride = onto->pitch / 4;
    const PixelLayout layout = PixelLayout::Of(onto->format->format);
    const std::uint32_t background = layout.Pack({list.background.r, list.background.g, list.background.b, 1.0f});
    // Under a first command that covers the whole picture (the field) no background shows.
    const DrawCommand& first = commands.front();
    const Rect whole{0.0f, 0.0f, static_cast<float>(width), static_cast<float>(height)};
    const bool covered = first.kind == DrawCommand::Kind::Rect
                             ? Intersect(first.rect, whole) == whole
                             : std::all_of(first.points.begin(), first.points.end(), [&](Vector2 p) {
                                 return (p.x <= 0.0f || p.x >= whole.width) && (p.y <= 0.0f || p.y >= whole.height);
                               }) && AlignedRect({Flip(first.points[0]), Flip(first.points[1]), Flip(first.points[2]), Flip(first.points[3])});
    for (int y = 0; y < height && !covered; ++y) std::fill(px + y * stride, px + y * stride + width, background);
    for (std::size_t i = 0; i < n; ++i) {
      const DrawCommand& c = commands[i];
      if (c.kind == DrawCommand::Kind::Rect) {
        const SDL_FRect r = Flip(c.rect);
        const int x0 = std::max(0, static_cast<int>(std::ceil(r.x - 0.5f)));
        const int x1 = std::min(width, static_cast<int>(std::ceil(r.x + r.w - 0.5f)));
        const int y0 = std::max(0, static_cast<int>(std::ceil(r.y - 0.5f)));
        const int y1 = std::min(height, static_cast<int>(std::ceil(r.y + r.h - 0.5f)));
        const std::uint32_t color = layout.Pack(c.color);
        for (int y = y0; y < y1 && x1 > x0; ++y) std::fill(px + y * stride + x0, px + y * stride + x1, color);
        continue;
      }
      std::array<Vector2, 4> q{};
      for (std::size_t k = 0; k < 4; ++k) q[k] = {c.points[k].x, static_cast<float>(height) - c.points[k].y};
      FillTriangle(px, stride, width, height, {q[0], q[1], q[2]}, {c.colors[0], c.colors[1], c.colors[2]}, layout);
      FillTriangle(px, stride, width, height, {q[0], q[2], q[3]}, {c.colors[0], c.colors[2], c.colors[3]}, layout);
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
    const float aw = static_cast<float>(source->Width());
    const float ah = static_cast<float>(source->Height());
    const SDL_FRect part{q.uv[0].x * aw, q.uv[3].y * ah, (q.uv[1].x - q.uv[0].x) * aw, (q.uv[0].y - q.uv[3].y) * ah};
    const ScaledKey key{static_cast<int>(std::lround(part.x * 8.0f)), static_cast<int>(std::lround(part.y * 8.0f)),
                        static_cast<int>(std::lround(part.w * 8.0f)), static_cast<int>(std::lround(part.h * 8.0f)),
                        r->w, r->h};
    pixman_image_t* onto = TargetImage();
    if (!onto) return false;
    auto it = scaled.find(key);
    if (it == scaled.end()) {
      ScaledSprite made;
      made.pixels = ResampleAtlas(*source, part, r->w, r->h, spriteLayout);
      made.image = pixman_image_create_bits(spriteFormat, r->w, r->h, made.pixels.data(), r->w * 4);
      made.shown = NotClear(made.pixels, r->w, r->h);
      it = scaled.emplace(key, std::move(made)).first;
    }
    ScaledSprite& sprite = it->second;
    sprite.lastUsed = frame;
    if (!sprite.image) return false;
    // Only what is not clear and lies inside the target and the clip.
    SDL_Rect at{0, 0, targetWidth, targetHeight};
    if (clip && !SDL_IntersectRect(&at, &*clip, &at)) return true;
    const SDL_Rect shown{r->x + sprite.shown.x, r->y + sprite.shown.y, sprite.shown.w, sprite.shown.h};
    SDL_Rect seen{};
    if (!SDL_IntersectRect(&at, &shown, &seen)) return true;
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
    ++blits;
    return true;
  }

  // A sprite quad with level upper and lower edges (what stands or lies in the level, seen in
  // perspective), blended by our own code; false when it is not one (it is then drawn as
  // triangles).
  bool BlendSprite(const SpriteQuad& q) {
    if (!(q.colors[0] == q.colors[1] && q.colors[0] == q.colors[2] && q.colors[0] == q.colors[3])) return false;
    std::array<Vector2, 4> p{};
    for (std::size_t k = 0; k < 4; ++k) p[k] = {q.points[k].x, static_cast<float>(height) - q.points[k].y};
    if (!IsLevelQuad(p, q.uv) || !TargetImage()) return false;
    if (premultiplied.empty()) premultiplied = Premultiplied(*source, spriteLayout);
    PixelBox box{0, 0, targetWidth, targetHeight};
    if (clip) {
      box = {std::max(0, clip->x), std::max(0, clip->y), std::min(targetWidth, clip->x + clip->w),
             std::min(targetHeight, clip->y + clip->h)};
    }
    FlushGeometry();
    SDL_RenderFlush(renderer);
    const SDL_Color c = ToSdl(q.colors[0]);
    std::array<std::uint32_t, 4> tint{};
    tint[static_cast<std::size_t>(spriteLayout.rShift / 8)] = (c.r * c.a + 127u) / 255u;
    tint[static_cast<std::size_t>(spriteLayout.gShift / 8)] = (c.g * c.a + 127u) / 255u;
    tint[static_cast<std::size_t>(spriteLayout.bShift / 8)] = (c.b * c.a + 127u) / 255u;
    tint[3] = c.a;
    BlendLevelQuad(static_cast<std::uint32_t*>(targetPixels), targetPitch / 4, box, p, q.uv,
                   {premultiplied.data(), source->Width(), source->Height()}, tint);
    ++blits;
    return true;
  }

  // The sprite's pixels times the tint (each channel by its own, alpha by the tint's alpha:
  // premultiplied, so the colour channels take the alpha too), as a picture of its own.
  pixman_image_t* Tinted(const ScaledSprite& sprite, int width, int height, SDL_Color tint) {
    tinted.resize(sprite.pixels.size());
    const PixelLayout& l = spriteLayout;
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
    return pixman_image_create_bits(spriteFormat, width, height, tinted.data(), width * 4);
  }

  // The target as a pixman picture (made again when its pixels move, as a resized window's
  // do); null when pixman has no format for it (sprites are then drawn as triangles).
  pixman_image_t* TargetImage() {
    SDL_Surface* onto = Target();
    if (!onto || onto->format->BytesPerPixel != 4 || SDL_MUSTLOCK(onto)) return nullptr;
    if (targetImage && onto->pixels == targetPixels && onto->w == targetWidth && onto->h == targetHeight &&
        onto->pitch == targetPitch && onto->format->format == targetFormat) {
      return targetImage;
    }
    if (targetImage) pixman_image_unref(targetImage);
    targetImage = nullptr;
    const PixelLayout layout = PixelLayout::Of(onto->format->format);
    const std::optional<pixman_format_code_t> format = PixmanFormat(layout);
    if (!format) return nullptr;
    if (onto->format->format != targetFormat) {
      // Sprites made for another channel order.
      ForgetScaled();
      premultiplied.clear();
      spriteLayout = layout;
      spriteLayout.alpha = true;
      spriteLayout.aShift = 24;
      spriteFormat = *PixmanFormat(spriteLayout);
    }
    targetImage = pixman_image_create_bits(*format, onto->w, onto->h, static_cast<std::uint32_t*>(onto->pixels),
                                           onto->pitch);
    targetPixels = onto->pixels;
    targetWidth = onto->w;
    targetHeight = onto->h;
    targetPitch = onto->pitch;
    targetFormat = onto->format->format;
    return targetImage;
  }

  // The picture the renderer draws into, for plain blits (a software renderer's only).
  SDL_Surface* Target() const {
    if (surface) return surface;
    return window ? SDL_GetWindowSurface(window) : nullptr;
  }

  void ForgetScaled(bool unusedOnly = false) {
    for (auto it = scaled.begin(); it != scaled.end();) {
      if (unusedOnly && frame - it->second.lastUsed <= static_cast<std::uint64_t>(kTextKeepFrames)) {
        ++it;
        continue;
      }
      if (it->second.image) pixman_image_unref(it->second.image);
      it = scaled.erase(it);
    }
  }

  void FlushGeometry() {
    if (vertices.empty()) return;
    SDL_RenderGeometry(renderer, atlas, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
    vertices.clear();
    indices.clear();
  }

  // The run of sprites: upright ones blitted where that is faster, the rest in as few
  // SDL_RenderGeometry calls as keep the order they are drawn in.
  void DrawSprites(const DrawList& list, const DrawCommand& c) {
    if (!atlas || c.spriteCount == 0) return;
    const auto& quads = list.Sprites();
    vertices.clear();
    indices.clear();
    for (std::size_t i = c.firstSprite; i < c.firstSprite + c.spriteCount; ++i) {
      const SpriteQuad& q = quads[i];
      if (blit && source && (BlitSprite(q) || BlendSprite(q))) continue;
      const int base = static_cast<int>(vertices.size());
      for (int k = 0; k < 4; ++k) {
        vertices.push_back({Flip(q.points[k]), ToSdl(q.colors[k]), {q.uv[k].x, q.uv[k].y}});
      }
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    FlushGeometry();
  }

  const CachedText* Line(const Font& font, int size, const std::string& line, bool icon) {
    TextKey key{size, icon, line};
    auto it = texts.find(key);
    if (it == texts.end()) {
      auto* ttf = static_cast<TTF_Font*>(font.AtSize(size));
      if (!ttf) return nullptr;
      SDL_Surface* s = TTF_RenderUTF8_Blended(ttf, line.c_str(), SDL_Color{255, 255, 255, 255});
      CachedText made;
      if (s) {
        made.texture = SDL_CreateTextureFromSurface(renderer, s);
        made.width = s->w;
        made.height = s->h;
        SDL_FreeSurface(s);
        if (made.texture) SDL_SetTextureBlendMode(made.texture, SDL_BLENDMODE_BLEND);
      }
      // A line that cannot be rendered is remembered as such, not retried every frame.
      it = texts.emplace(std::move(key), made).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
  }

  void DrawText(const Font& font, const DrawCommand& c) {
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
    const SDL_FRect box = Flip(c.rect);
    float top = box.y;
    if (row == 1) top = box.y + (box.h - total) * 0.5f;
    if (row == 2) top = box.y + box.h - total;
    const SDL_Color col = ToSdl(c.color);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (lines[i].empty()) continue;
      const CachedText* t = Line(font, size, lines[i], c.icon);
      if (!t) continue;
      float x = box.x;
      if (column == 1) x = box.x + (box.w - static_cast<float>(t->width)) * 0.5f;
      if (column == 2) x = box.x + box.w - static_cast<float>(t->width);
      const SDL_FRect dst{std::round(x), std::round(top + static_cast<float>(skip * i)),
                          static_cast<float>(t->width), static_cast<float>(t->height)};
      SDL_SetTextureColorMod(t->texture, col.r, col.g, col.b);
      SDL_SetTextureAlphaMod(t->texture, col.a);
      if (c.angle != 0.0f) {
        // Turned about the box's centre; the screen's y runs down, so the angle is clockwise.
        const SDL_FPoint centre{box.x + box.w * 0.5f - dst.x, box.y + box.h * 0.5f - dst.y};
        SDL_RenderCopyExF(renderer, t->texture, nullptr, &dst, -static_cast<double>(c.angle), &centre,
                          SDL_FLIP_NONE);
      } else {
        SDL_RenderCopyF(renderer, t->texture, nullptr, &dst);
      }
    }
  }

  void ForgetUnusedDiscs() {
    for (auto it = discSprites.begin(); it != discSprites.end();) {
      if (frame - it->second.lastUsed > static_cast<std::uint64_t>(kTextKeepFrames)) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = discSprites.erase(it);
      } else {
        ++it;
      }
    }
  }

  template <class Map>
  void ForgetUnused(Map& cache) {
    for (auto it = cache.begin(); it != cache.end();) {
      if (frame - it->second.lastUsed > static_cast<std::uint64_t>(kTextKeepFrames)) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = cache.erase(it);
      } else {
        ++it;
      }
    }
  }

  void ForgetUnusedTexts() {
    for (auto it = texts.begin(); it != texts.end();) {
      if (frame - it->second.lastUsed > static_cast<std::uint64_t>(kTextKeepFrames)) {
        if (it->second.texture) SDL_DestroyTexture(it->second.texture);
        it = texts.erase(it);
      } else {
        ++it;
      }
    }
  }
};

std::unique_ptr<Renderer> Renderer::ForWindow(void* sdlWindow) {
  auto impl = std::make_unique<Impl>();
  impl->renderer = SDL_CreateRenderer(static_cast<SDL_Window*>(sdlWindow), -1, 0);
  if (!impl->renderer || !impl->MakeDiscTexture()) {
    log::Error("Window: no renderer for the window ({}): running headless", SDL_GetError());
    return nullptr;
  }
  SDL_RendererInfo info{};
  impl->blit = SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
  log::Info("Window: drawn with SDL's {} renderer{}", info.name ? info.name : "unknown",
            impl->blit ? " (sprites blitted at their size)" : "");
  impl->window = static_cast<SDL_Window*>(sdlWindow);
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

std::unique_ptr<Renderer> Renderer::Offscreen(int width, int height) {
  auto impl = std::make_unique<Impl>();
  impl->surface = SDL_CreateRGBSurfaceWithFormat(0, std::max(1, width), std::max(1, height), 32,
                                                 SDL_PIXELFORMAT_RGBA32);
  if (impl->surface) impl->renderer = SDL_CreateSoftwareRenderer(impl->surface);
  if (!impl->renderer || !impl->MakeDiscTexture()) {
    log::Error("Renderer: no offscreen target of {}x{} ({})", width, height, SDL_GetError());
    return nullptr;
  }
  impl->blit = true;
  return std::unique_ptr<Renderer>(new Renderer(std::move(impl)));
}

Renderer::Renderer(std::unique_ptr<Impl> impl) : m_Impl(std::move(impl)) {}
Renderer::~Renderer() = default;

Vector2 Renderer::OutputSize() const {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(m_Impl->renderer, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void* Renderer::NativeHandle() const { return m_Impl->renderer; }

std::size_t Renderer::CachedTexts() const {
  return m_Impl->texts.size();
}

std::size_t Renderer::CachedDiscs() const {
  return m_Impl->discSprites.size();
}

std::size_t Renderer::CachedSprites() const {
  return m_Impl->scaled.size() + m_Impl->shades.size();
}

std::size_t Renderer::SpriteBlits() const {
  return m_Impl->blits;
}

void Renderer::Draw(const DrawList& list, const Font* font) {
  Impl& m = *m_Impl;
  ++m.frame;
  int w = 0;
  m.height = 0;
  SDL_GetRendererOutputSize(m.renderer, &w, &m.height);
  SDL_RenderSetClipRect(m.renderer, nullptr);
  m.clip.reset();
  const std::size_t drawn = m.blit ? m.DrawGround(list, w) : 0;
  if (drawn == 0) {
    const SDL_Color bg = ToSdl(list.background);
    SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(m.renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(m.renderer);
  }
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
  m_SpriteBatches = 0;
  m.blits = 0;
  bool clipped = false;
  for (std::size_t i = drawn; i < list.Commands().size(); ++i) {
    const DrawCommand& c = list.Commands()[i];
    if (c.clip || clipped) {
      m.SetClip(c.clip);
      clipped = c.clip.has_value();
    }
    switch (c.kind) {
      case DrawCommand::Kind::Rect: {
        const SDL_Color col = ToSdl(c.color);
        SDL_SetRenderDrawColor(m.renderer, col.r, col.g, col.b, col.a);
        const SDL_FRect r = m.Flip(c.rect);
        SDL_RenderFillRectF(m.renderer, &r);
        break;
      }
      case DrawCommand::Kind::Quad:
        m.DrawQuad(c);
        break;
      case DrawCommand::Kind::Text:
        if (const Font* f = c.icon ? m_IconFont : font) m.DrawText(*f, c);
        break;
      case DrawCommand::Kind::Sprites:
        m.DrawSprites(list, c);
        if (m.atlas) ++m_SpriteBatches;
        break;
      case DrawCommand::Kind::Discs:
        m.DrawDiscs(list, c);
        break;
    }
  }
  if (clipped) SDL_RenderSetClipRect(m.renderer, nullptr);
  m.clip.reset();
  if (m.frame % 60 == 0) {
    m.ForgetUnusedTexts();
    m.ForgetUnusedDiscs();
    m.ForgetScaled(true);
    m.ForgetUnused(m.shades);
  }
}

bool Renderer::SetAtlas(const SpriteAtlas* atlas) {
  Impl& m = *m_Impl;
  if (m.atlas) SDL_DestroyTexture(m.atlas);
  m.atlas = nullptr;
  m_Atlas = nullptr;
  m.source = nullptr;
  // What was made from the old atlas shows the old pictures.
  m.ForgetScaled();
  m.premultiplied.clear();
  if (!atlas) return true;
  m.atlas = SDL_CreateTexture(m.renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC,
                              atlas->Width(), atlas->Height());
  if (!m.atlas || SDL_UpdateTexture(m.atlas, nullptr, atlas->Pixels().data(), atlas->Width() * 4) != 0) {
    m_Error = SDL_GetError();
    log::Error("Renderer: the sprite atlas of {}x{} cannot be uploaded ({}): sprites are left out",
               atlas->Width(), atlas->Height(), m_Error);
    if (m.atlas) SDL_DestroyTexture(m.atlas);
    m.atlas = nullptr;
    return false;
  }
  SDL_SetTextureBlendMode(m.atlas, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(m.atlas, SDL_ScaleModeLinear);
  m_Atlas = atlas;
  m.source = atlas;
  return true;
}

void Renderer::Present() {
  if (!m_Impl->surface) SDL_RenderPresent(m_Impl->renderer);
}

bool Renderer::SetVSync(bool on) {
  if (m_Impl->surface || !m_Impl->renderer) return false;
  return SDL_RenderSetVSync(m_Impl->renderer, on ? 1 : 0) == 0;
}

Color Renderer::PixelAt(int x, int y) const {
  const Vector2 size = OutputSize();
  const int h = static_cast<int>(size.y);
  if (x < 0 || y < 0 || x >= static_cast<int>(size.x) || y >= h) return Color::Clear();
  SDL_Rect r{x, h - 1 - y, 1, 1};
  Uint8 px[4] = {0, 0, 0, 0};
  if (SDL_RenderReadPixels(m_Impl->renderer, &r, SDL_PIXELFORMAT_RGBA32, px, 4) != 0) {
    return Color::Clear();
  }
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, 1.0f};
}

std::vector<std::uint8_t> Renderer::ReadPixels() const {
  const Vector2 size = OutputSize();
  const int w = static_cast<int>(size.x);
  const int h = static_cast<int>(size.y);
  std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4);
  if (px.empty() || SDL_RenderReadPixels(m_Impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32,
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
  bool ok = SDL_RenderReadPixels(m_Impl->renderer, nullptr, SDL_PIXELFORMAT_RGBA32, s->pixels,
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
