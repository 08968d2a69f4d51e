// Sprites drawn from vector descriptions: packed apart in one picture, anti-aliased at their
// edges, shaded by their gradients; drawn by the renderer where the list puts them, tinted,
// nine-sliced with their corners kept, and a run of them in one batch.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <vector>

#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_art.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::render::AtlasRegion;
using engine::render::DrawList;
using engine::render::Renderer;
using engine::render::Shape;
using engine::render::SpriteAtlas;
using engine::render::SpriteDescription;

SpriteDescription Disc(const std::string& name, int size, Color color) {
  SpriteDescription d{name, size, size};
  d.Add(Shape::Circle({size * 0.5f, size * 0.5f}, size * 0.5f - 1.0f).Solid(color));
  return d;
}

// The atlas pixel at a point of a region given in the region's own pixels (y down).
Color At(const SpriteAtlas& atlas, const AtlasRegion& r, float x, float y) {
  return atlas.PixelAt(static_cast<int>(r.u * atlas.Width() + x),
                       static_cast<int>(r.v * atlas.Height() + y));
}

TEST(SpriteAtlas, PacksEverySpriteApartAndLeavesOutWhatCannotBeDrawn) {
  engine::log::Capture capture;
  std::vector<SpriteDescription> art;
  for (int i = 0; i < 40; ++i) art.push_back(Disc("disc" + std::to_string(i), 20 + i * 3, {1, 0, 0}));
  art.push_back(Disc("", 10, {1, 0, 0}));
  art.push_back(Disc("huge", 300, {1, 0, 0}));
  art.push_back(Disc("disc0", 12, {0, 1, 0}));
  const auto atlas = SpriteAtlas::Build(art, 256);
  ASSERT_NE(atlas, nullptr);
  EXPECT_EQ(atlas->Count(), 40u);
  EXPECT_EQ(atlas->Find("huge"), nullptr);
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 3u);
  // The first of a name is kept.
  ASSERT_NE(atlas->Find("disc0"), nullptr);
  EXPECT_EQ(atlas->Find("disc0")->size, (Vector2{20, 20}));

  // No two regions (with their gaps) overlap, and all lie inside the picture.
  std::vector<Rect> boxes;
  for (int i = 0; i < 40; ++i) {
    const AtlasRegion* r = atlas->Find("disc" + std::to_string(i));
    ASSERT_NE(r, nullptr);
    const Rect box{r->u * atlas->Width(), r->v * atlas->Height(), r->size.x, r->size.y};
    EXPECT_GE(box.x, 0.0f);
    EXPECT_LE(box.x + box.width, static_cast<float>(atlas->Width()));
    EXPECT_LE(box.y + box.height, static_cast<float>(atlas->Height()));
    for (const Rect& other : boxes) {
      const bool apart = box.x >= other.x + other.width + 1 || other.x >= box.x + box.width + 1 ||
                         box.y >= other.y + other.height + 1 || other.y >= box.y + box.height + 1;
      EXPECT_TRUE(apart) << "disc" << i;
    }
    boxes.push_back(box);
  }
  // The white square for flat fills.
  const AtlasRegion& white = atlas->White();
  EXPECT_EQ(atlas->PixelAt(static_cast<int>(white.u * atlas->Width()), static_cast<int>(white.v * atlas->Height())),
            Color::White());
}

TEST(SpriteAtlas, EdgesAreAntiAliasedAndGradientsShade) {
  SpriteDescription ball{"ball", 40, 40};
  ball.Add(Shape::Circle({20, 20}, 18).Radial({14, 14}, 0, 26, {1, 1, 1}, {0, 0, 0.5f}).Outline({0, 0, 0}, 2));
  const auto atlas = SpriteAtlas::Build({ball});
  const AtlasRegion& r = *atlas->Find("ball");
  // Opaque inside, clear in the corner, partly covered along the rim.
  EXPECT_FLOAT_EQ(At(*atlas, r, 20, 20).a, 1.0f);
  EXPECT_FLOAT_EQ(At(*atlas, r, 1, 1).a, 0.0f);
  std::set<int> rimAlphas;
  for (int x = 0; x < 40; ++x) {
    for (int y = 0; y < 40; ++y) {
      const float a = At(*atlas, r, static_cast<float>(x), static_cast<float>(y)).a;
      if (a > 0.05f && a < 0.95f) rimAlphas.insert(static_cast<int>(a * 20.0f));
    }
  }
  EXPECT_GE(rimAlphas.size(), 5u) << "the rim has no soft edge";
  // The light side is brighter than the dark side (straight colours, not premultiplied).
  const Color light = At(*atlas, r, 14, 14);
  const Color dark = At(*atlas, r, 28, 28);
  EXPECT_GT(light.r, dark.r + 0.3f);
}

TEST(SpriteAtlas, TheRendererDrawsSpritesTintedSlicedAndInOneBatch) {
  SpriteDescription square{"square", 16, 16};
  square.Add(Shape::RoundedRect({0, 0, 16, 16}, 0).Solid(Color::White()));
  std::vector<SpriteDescription> art = engine::render::UiArt();
  art.push_back(square);
  const auto atlas = SpriteAtlas::Build(art);
  auto renderer = Renderer::Offscreen(200, 100);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->SetAtlas(atlas.get()));
  DrawList list;
  list.background = Color::Black();
  const AtlasRegion& sq = *atlas->Find("square");
  for (int i = 0; i < 5; ++i) list.AddSprite(sq, Rect{10.0f + i * 20.0f, 10, 10, 10}, {1, 0, 0});
  // A panel nine-sliced over a wide rectangle: its corners stay round, its edges straight.
  list.AddSliced(*atlas->Find(engine::render::kUiPanel), Rect{10, 40, 180, 50}, 20, {0, 0, 1});
  renderer->Draw(list, nullptr);
  EXPECT_EQ(renderer->SpriteBatches(), 1u);
  const Color red = renderer->PixelAt(15, 15);
  EXPECT_GT(red.r, 0.9f);
  EXPECT_LT(red.g + red.b, 0.1f);
  EXPECT_LT(renderer->PixelAt(25, 15).r, 0.1f);  // between two sprites
  EXPECT_GT(renderer->PixelAt(100, 65).b, 0.7f);  // the panel's middle
  EXPECT_GT(renderer->PixelAt(100, 46).b, 0.5f);  // near its bottom edge, halfway along
  EXPECT_LT(renderer->PixelAt(11, 41).b, 0.1f);   // its rounded corner is clear
  // The panel's pieces joined the sprites' batch; a clip starts another.
  EXPECT_EQ(list.Commands().size(), 1u);
  list.AddSprite(sq, Rect{0, 0, 4, 4}, Color::White(), Rect{0, 0, 2, 2});
  EXPECT_EQ(list.Commands().size(), 2u);
}

// Offscreen (SDL's software renderer) upright sprites are blitted from pictures resampled to
// their size: they land where the list puts them, keep their soft rims, take their tint and
// their clip, and what is no longer drawn is let go; a sprite on other corners is still drawn.
TEST(SpriteAtlas, UprightSpritesAreBlittedAtTheirSizeWithTheirRimTintAndClip) {
  const auto atlas = SpriteAtlas::Build({Disc("ball", 64, {1, 0, 0})});
  auto renderer = Renderer::Offscreen(200, 100);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->SetAtlas(atlas.get()));
  const AtlasRegion& ball = *atlas->Find("ball");
  DrawList list;
  list.background = Color::White();
  list.AddSprite(ball, Rect{10, 10, 25, 25}, Color::White());
  list.AddSprite(ball, Rect{60, 10, 40, 40}, {1, 1, 1, 0.5f});               // half seen
  list.AddSprite(ball, Rect{110, 10, 40, 40}, Color::White(), Rect{110, 0, 20, 100});  // left half
  list.AddSprite(ball, {Vector2{160, 10}, Vector2{190, 14}, Vector2{186, 44}, Vector2{156, 40}}, Color::White());
  renderer->Draw(list, nullptr);
  EXPECT_EQ(renderer->SpriteBlits(), 3u);
  EXPECT_EQ(renderer->CachedSprites(), 2u);  // two sizes

  auto isRed = [](Color c) { return c.r > 0.9f && c.g < 0.1f && c.b < 0.1f; };
  EXPECT_TRUE(isRed(renderer->PixelAt(22, 22)));
  EXPECT_EQ(renderer->PixelAt(11, 11).g, 1.0f);  // the square's corner shows the background
  EXPECT_EQ(renderer->PixelAt(40, 22).g, 1.0f);  // past its right edge
  int rim = 0;
  for (int x = 8; x < 38; ++x) {
    const Color c = renderer->PixelAt(x, 22);
    if (c.g > 0.15f && c.g < 0.85f) ++rim;
  }
  EXPECT_GE(rim, 2) << "the resampled rim lost its soft edge";
  const Color half = renderer->PixelAt(80, 30);
  EXPECT_NEAR(half.g, 0.5f, 0.06f);
  EXPECT_GT(half.r, 0.95f);
  EXPECT_TRUE(isRed(renderer->PixelAt(120, 30)));
  EXPECT_EQ(renderer->PixelAt(140, 30).g, 1.0f);  // clipped away
  EXPECT_TRUE(isRed(renderer->PixelAt(173, 27)));  // drawn as triangles

  list.Clear();
  for (int i = 0; i < Renderer::kTextKeepFrames + 60; ++i) renderer->Draw(list, nullptr);
  EXPECT_EQ(renderer->CachedSprites(), 0u);
}

// What stands in the level seen in perspective (a quad with level upper and lower edges, the
// upper one shorter: farther) is blended row by row by our own code, not by SDL's triangles:
// inside the quad only, its picture's rows spread in perspective (the nearer half taller on
// the screen), with its tint and its clip.
TEST(SpriteAtlas, AQuadInPerspectiveShowsItsNearerHalfTallerWithItsTintAndClip) {
  SpriteDescription banner{"banner", 32, 32};
  banner.Add(Shape::RoundedRect({0, 0, 32, 16}, 0).Solid({1, 0, 0}));   // the upper half red
  banner.Add(Shape::RoundedRect({0, 16, 32, 16}, 0).Solid({0, 0, 1}));  // the lower half blue
  const auto atlas = SpriteAtlas::Build({banner});
  auto renderer = Renderer::Offscreen(200, 120);
  ASSERT_NE(renderer, nullptr);
  ASSERT_TRUE(renderer->SetAtlas(atlas.get()));
  const AtlasRegion& region = *atlas->Find("banner");
  const std::array<Vector2, 4> corners{Vector2{20, 10}, Vector2{180, 10}, Vector2{140, 100}, Vector2{60, 100}};
  DrawList list;
  list.background = Color::White();
  auto draw = [&](Color tint, std::optional<Rect> clip) {
    list.Clear();
    list.AddSprite(region, corners, tint, clip);
    renderer->Draw(list, nullptr);
  };
  auto close = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.04f && std::fabs(a.g - b.g) < 0.04f && std::fabs(a.b - b.b) < 0.04f;
  };
  const Color red{1, 0, 0};
  const Color blue{0, 0, 1};

  draw(Color::White(), std::nullopt);
  EXPECT_EQ(renderer->SpriteBlits(), 1u);
  // The upper edge is half the lower's length, so the middle of the picture lies two thirds of
  // the way up (y 70), not halfway (y 55).
  EXPECT_TRUE(close(renderer->PixelAt(100, 64), blue));
  EXPECT_TRUE(close(renderer->PixelAt(100, 76), red));
  EXPECT_TRUE(close(renderer->PixelAt(100, 14), blue));
  EXPECT_TRUE(close(renderer->PixelAt(100, 96), red));
  EXPECT_TRUE(close(renderer->PixelAt(30, 90), Color::White()));   // beside the narrowing side
  EXPECT_TRUE(close(renderer->PixelAt(100, 5), Color::White()));   // below it
  EXPECT_TRUE(close(renderer->PixelAt(100, 110), Color::White()));  // above it

  draw({1, 1, 1, 0.5f}, std::nullopt);
  EXPECT_TRUE(close(renderer->PixelAt(100, 30), {0.5f, 0.5f, 1.0f}));

  draw(Color::White(), Rect{0, 0, 100, 120});
  EXPECT_TRUE(close(renderer->PixelAt(90, 30), blue));
  EXPECT_TRUE(close(renderer->PixelAt(110, 30), Color::White()));  // clipped away
}

// Leading opaque shaded quads (the field and the lane in perspective) are filled by our own
// code into one picture under the rest: their corners' colours where they are, the background
// outside them, and later commands still drawn over them.
TEST(SpriteAtlas, TheOpaqueGroundIsShadedUnderWhatComesAfterIt) {
  auto renderer = Renderer::Offscreen(200, 100);
  ASSERT_NE(renderer, nullptr);
  DrawList list;
  list.background = Color::Black();
  const Color near{0.2f, 0.6f, 0.2f};
  const Color far{0.6f, 0.9f, 0.5f};
  // A lane narrowing towards the top, its far end lighter.
  list.AddQuad({Vector2{20, 0}, Vector2{180, 0}, Vector2{120, 100}, Vector2{80, 100}}, {near, near, far, far});
  list.AddRect({90, 40, 20, 20}, {0, 0, 1, 0.5f});
  renderer->Draw(list, nullptr);
  auto close = [](Color a, Color b) {
    return std::fabs(a.r - b.r) < 0.03f && std::fabs(a.g - b.g) < 0.03f && std::fabs(a.b - b.b) < 0.03f;
  };
  EXPECT_TRUE(close(renderer->PixelAt(100, 0), near));
  EXPECT_TRUE(close(renderer->PixelAt(100, 99), far));
  EXPECT_TRUE(close(renderer->PixelAt(60, 20), Color::Lerp(near, far, 0.205f)));
  EXPECT_TRUE(close(renderer->PixelAt(10, 50), Color::Black()));   // beside the lane
  EXPECT_TRUE(close(renderer->PixelAt(190, 90), Color::Black()));
  const Color under = renderer->PixelAt(100, 50);
  EXPECT_GT(under.b, 0.45f);  // the translucent square over the lane
  EXPECT_GT(under.g, 0.3f);
}

// A tall picture is drawn in bands of rows at once, each by its own renderer cut to its rows:
// the frame is the same picture, to the byte, as drawn in one piece, whatever crosses the
// bands' edges (ground, masks, texts, discs, blitted, tinted, perspective and turned sprites,
// translucent fills at fractions of a pixel), and it counts what it drew once.
TEST(SpriteAtlas, APictureDrawnInBandsIsTheSamePictureAsInOnePiece) {
  const auto atlas = SpriteAtlas::Build({Disc("ball", 64, {1, 0.4f, 0}), Disc("dot", 16, {0.2f, 0.5f, 1})});
  ASSERT_NE(atlas, nullptr);
  const auto font = engine::render::Font::Open(engine::render::Font::kDefaultPath);
  const AtlasRegion& ball = *atlas->Find("ball");
  const AtlasRegion& dot = *atlas->Find("dot");
  constexpr int kW = 300;
  constexpr int kH = 600;  // four bands: edges at rows 150, 300 and 450
  DrawList list;
  list.background = {0.1f, 0.1f, 0.2f, 1.0f};
  // The ground: a shaded field, a lane narrowing away over it, a rail beside it.
  list.AddQuad({Vector2{0, 0}, Vector2{kW, 0}, Vector2{kW, kH}, Vector2{0, kH}},
               {Color{0.2f, 0.4f, 0.2f}, Color{0.2f, 0.4f, 0.2f}, Color{0.4f, 0.6f, 0.4f}, Color{0.4f, 0.6f, 0.4f}});
  for (int i = 0; i < 6; ++i) {
    const float y0 = i * 100.0f;
    const float y1 = y0 + 101.5f;
    const float in0 = 20.0f + i * 15.0f;
    const float in1 = in0 + 15.0f;
    const Color c0{0.5f - i * 0.03f, 0.5f, 0.52f};
    const Color c1{0.47f - i * 0.03f, 0.5f, 0.52f};
    list.AddQuad({Vector2{in0, y0}, Vector2{kW - in0, y0}, Vector2{kW - in1, y1}, Vector2{in1, y1}}, {c0, c0, c1, c1});
  }
  list.AddRect({8.3f, 0, 9.4f, kH}, {0.3f, 0.25f, 0.2f});
  list.AddRect({30.25f, 140.5f, 200.5f, 20.75f}, {1, 1, 1, 0.4f});
  for (int i = 0; i < 40; ++i) {
    const float x = 20.0f + (i % 8) * 33.0f;
    const float y = 120.0f + (i / 8) * 93.0f;
    const float size = 18.0f + static_cast<float>(i % 5) * 7.0f;
    list.AddSprite(i % 3 ? ball : dot, Rect{x, y, size * 0.8f, size}, i % 4 ? Color::White() : Color{1, 1, 1, 0.6f});
  }
  // Standing in perspective, and turned.
  list.AddSprite(ball, {Vector2{40, 430}, Vector2{200, 430}, Vector2{170, 470}, Vector2{70, 470}}, Color::White());
  list.AddSprite(dot, {Vector2{200, 280}, Vector2{260, 300}, Vector2{240, 360}, Vector2{180, 340}}, Color::White());
  list.AddQuad({Vector2{100, 290}, Vector2{160, 295}, Vector2{150, 320}, Vector2{95, 310}}, {1, 0, 0, 0.5f});
  // Behind a mask across a band's edge.
  list.AddSprite(ball, Rect{120, 260, 70, 70}, Color::White(), Rect{100, 280, 60, 40});
  for (int i = 0; i < 12; ++i) list.AddDisc({25.0f + i * 23.0f, 449.5f}, 4.0f + i, {0.9f, 0.9f, 0.1f, 0.8f});
  list.AddText("Across\nthe edge", 28, Rect{40, 280, 220, 60}, engine::ui::TextAnchor::MiddleCenter, Color::White());
  list.AddText("31", 40, Rect{200, 430, 80, 40}, engine::ui::TextAnchor::LowerRight, {1, 0.8f, 0.2f, 0.9f},
               Rect{0, 440, 300, 30});
  // A turned text whose upright box lies in one band reaches into the next.
  const DrawList::Mark beforeTurn = list.Here();
  list.AddText("Turned", 36, Rect{60, 100, 180, 40}, engine::ui::TextAnchor::MiddleCenter, Color::White());
  list.TurnSince(beforeTurn, engine::Turn2D::About({150, 120}, 90.0f));

  auto draw = [&](int bands) {
    auto renderer = Renderer::Offscreen(kW, kH, bands);
    EXPECT_NE(renderer, nullptr);
    if (!renderer) return std::vector<std::uint8_t>{};
    renderer->SetAtlas(atlas.get());
    renderer->Draw(list, font.get());
    renderer->Draw(list, font.get());  // again, from what it keeps
    EXPECT_EQ(renderer->Bands(), bands);
    EXPECT_EQ(renderer->SpriteBlits(), 42u) << bands << " bands";
    return renderer->ReadPixels();
  };
  const std::vector<std::uint8_t> whole = draw(1);
  const std::vector<std::uint8_t> banded = draw(4);
  ASSERT_EQ(whole.size(), static_cast<std::size_t>(kW * kH * 4));
  ASSERT_EQ(banded.size(), whole.size());
  std::size_t differ = 0;
  int firstRow = -1;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole[i] == banded[i]) continue;
    if (differ++ == 0) firstRow = static_cast<int>(i / (kW * 4));
  }
  EXPECT_EQ(differ, 0u) << "first differing row (from the top): " << firstRow;
}

}  // namespace
