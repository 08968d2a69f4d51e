#pragma once
// One picture holding every sprite of the game, rendered at start by our own code from vector
// descriptions (anti-aliased, with Cairo), so that the renderer draws the whole world and UI
// from a single texture in few batched calls. Sprites are packed in rows with a transparent
// gap around each (no bleeding between neighbours when scaled); a small white square is added
// for flat fills drawn in the same batch.
//
//   std::vector<SpriteDescription> art = MyArt();
//   std::unique_ptr<SpriteAtlas> atlas = SpriteAtlas::Build(art);
//   const AtlasRegion* coin = atlas->Find("coin");      // null: no such sprite
//   list.AddSprite(*coin, {10, 10, 32, 32}, Color::White());
//   renderer->SetAtlas(atlas.get());
//
// A description with no name, no size or a size beyond the atlas's width is left out with one
// logged error; a second description of a name replaces nothing (the first is kept, logged).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/vector_art.h"

namespace engine::render {

struct AtlasRegion {
  // In the atlas, 0..1, y down (texture coordinates of the upper left corner and the size).
  float u = 0.0f;
  float v = 0.0f;
  float uWidth = 0.0f;
  float vHeight = 0.0f;
  // The sprite's size in pixels and its nine-slice border (SpriteDescription::border).
  Vector2 size;
  float border = 0.0f;
};

class SpriteAtlas {
 public:
  static constexpr int kDefaultWidth = 2048;
  static constexpr int kGap = 2;

  static std::unique_ptr<SpriteAtlas> Build(const std::vector<SpriteDescription>& sprites,
                                            int width = kDefaultWidth);

  const AtlasRegion* Find(const std::string& name) const;
  // A white square for flat fills.
  const AtlasRegion& White() const { return m_White; }
  std::size_t Count() const { return m_Regions.size(); }

  int Width() const { return m_Width; }
  int Height() const { return m_Height; }
  // Straight (not premultiplied) RGBA, row by row from the top.
  const std::vector<std::uint8_t>& Pixels() const { return m_Pixels; }
  // One pixel of the picture (y down); clear outside it.
  Color PixelAt(int x, int y) const;

 private:
  SpriteAtlas() = default;
  int m_Width = 0;
  int m_Height = 0;
  std::vector<std::uint8_t> m_Pixels;
  std::unordered_map<std::string, AtlasRegion> m_Regions;
  AtlasRegion m_White;
};

}  // namespace engine::render
