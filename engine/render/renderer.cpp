#include "engine/render/renderer.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_image.h>
#include <SDL2/SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/font.h"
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
  std::uint64_t frame = 0;
  int height = 0;

  ~Impl() {
    for (auto& [key, t] : texts) SDL_DestroyTexture(t.texture);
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

  void SetClip(const std::optional<Rect>& clip) {
    if (!clip) {
      SDL_RenderSetClipRect(renderer, nullptr);
      return;
    }
    const SDL_FRect f = Flip(*clip);
    const int x0 = static_cast<int>(std::floor(f.x));
    const int y0 = static_cast<int>(std::floor(f.y));
    const int x1 = static_cast<int>(std::ceil(f.x + f.w));
    const int y1 = static_cast<int>(std::ceil(f.y + f.h));
    // An empty clip would read as "no clip" to SDL: nothing of it is drawn instead.
    SDL_Rect r{x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    if (r.w == 0 || r.h == 0) r = {-2, -2, 1, 1};
    SDL_RenderSetClipRect(renderer, &r);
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

  void DrawQuad(const DrawCommand& c) {
    SDL_Vertex v[4];
    bool opaque = true;
    for (int i = 0; i < 4; ++i) {
      const SDL_Color col = ToSdl(c.colors[i]);
      opaque = opaque && col.a == 255;
      v[i] = {Flip(c.points[i]), col, {0.0f, 0.0f}};
    }
    const int idx[6] = {0, 1, 2, 0, 2, 3};
    // An opaque quad needs no blending (the software renderer fills it much faster).
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
    SDL_RenderGeometry(renderer, nullptr, v, 4, idx, 6);
    if (opaque) SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  }

  // One call for the whole run of sprites.
  void DrawSprites(const DrawList& list, const DrawCommand& c) {
    if (!atlas || c.spriteCount == 0) return;
    const auto& quads = list.Sprites();
    vertices.clear();
    indices.clear();
    vertices.reserve(c.spriteCount * 4);
    indices.reserve(c.spriteCount * 6);
    for (std::size_t i = c.firstSprite; i < c.firstSprite + c.spriteCount; ++i) {
      const SpriteQuad& q = quads[i];
      const int base = static_cast<int>(vertices.size());
      for (int k = 0; k < 4; ++k) {
        vertices.push_back({Flip(q.points[k]), ToSdl(q.colors[k]), {q.uv[k].x, q.uv[k].y}});
      }
      for (int k : {0, 1, 2, 0, 2, 3}) indices.push_back(base + k);
    }
    SDL_RenderGeometry(renderer, atlas, vertices.data(), static_cast<int>(vertices.size()),
                       indices.data(), static_cast<int>(indices.size()));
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
      SDL_RenderCopyF(renderer, t->texture, nullptr, &dst);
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

void Renderer::Draw(const DrawList& list, const Font* font) {
  Impl& m = *m_Impl;
  ++m.frame;
  int w = 0;
  m.height = 0;
  SDL_GetRendererOutputSize(m.renderer, &w, &m.height);
  SDL_RenderSetClipRect(m.renderer, nullptr);
  const SDL_Color bg = ToSdl(list.background);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(m.renderer, bg.r, bg.g, bg.b, 255);
  SDL_RenderClear(m.renderer);
  SDL_SetRenderDrawBlendMode(m.renderer, SDL_BLENDMODE_BLEND);
  m_SpriteBatches = 0;
  bool clipped = false;
  for (const DrawCommand& c : list.Commands()) {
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
  if (m.frame % 60 == 0) {
    m.ForgetUnusedTexts();
    m.ForgetUnusedDiscs();
  }
}

bool Renderer::SetAtlas(const SpriteAtlas* atlas) {
  Impl& m = *m_Impl;
  if (m.atlas) SDL_DestroyTexture(m.atlas);
  m.atlas = nullptr;
  m_Atlas = nullptr;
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
  return {px[0] / 255.0f, px[1] / 255.0f, px[2] / 255.0f, px[3] / 255.0f};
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
