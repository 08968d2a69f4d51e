// The offscreen renderer draws a list as a person would see it: y up, colours as given, masks
// clipping, texts inside their box; the PNG it writes holds the same picture.

#include <gtest/gtest.h>

#include <SDL2/SDL_image.h>

#include <cmath>
#include <filesystem>
#include <memory>

#include "support/fresh_folder.h"
#include "engine/log/log.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::render::DrawList;
using engine::render::Font;
using engine::render::Renderer;

constexpr int kWidth = 200;
constexpr int kHeight = 100;
constexpr Color kRed{1.0f, 0.0f, 0.0f, 1.0f};
constexpr Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};

bool Near(Color a, Color b, float tolerance = 0.02f) {
  return std::fabs(a.r - b.r) <= tolerance && std::fabs(a.g - b.g) <= tolerance &&
         std::fabs(a.b - b.b) <= tolerance;
}

class RendererTest : public ::testing::Test {
 protected:
  void SetUp() override {
    renderer = Renderer::Offscreen(kWidth, kHeight);
    ASSERT_NE(renderer, nullptr);
    font = Font::Open(Font::kDefaultPath);
    list.background = Color::Black();
  }
  // Pixels brighter than the background inside and outside a rectangle (y up).
  std::pair<int, int> LitInsideAndOutside(Rect box) const {
    int inside = 0;
    int outside = 0;
    for (int y = 0; y < kHeight; ++y) {
      for (int x = 0; x < kWidth; ++x) {
        const Color c = renderer->PixelAt(x, y);
        if (c.r + c.g + c.b < 0.3f) continue;
        const bool in = box.Contains({x + 0.5f, y + 0.5f});
        (in ? inside : outside)++;
      }
    }
    return {inside, outside};
  }

  std::unique_ptr<Renderer> renderer;
  std::unique_ptr<Font> font;
  DrawList list;
};

TEST_F(RendererTest, RectanglesAndDiscsLandWhereTheListPutsThemWithYUp) {
  list.AddRect({10, 10, 20, 20}, kRed);   // near the bottom left
  list.AddDisc({150, 70}, 12.0f, kBlue);  // in the upper right
  renderer->Draw(list, font.get());
  EXPECT_TRUE(Near(renderer->PixelAt(20, 20), kRed));
  EXPECT_TRUE(Near(renderer->PixelAt(20, 80), Color::Black()));
  EXPECT_TRUE(Near(renderer->PixelAt(150, 70), kBlue));
  EXPECT_TRUE(Near(renderer->PixelAt(150 + 15, 70), Color::Black()));  // past the radius
  EXPECT_TRUE(Near(renderer->PixelAt(150, 30), Color::Black()));

  // The PNG's rows run from the top: the red square is in its lower rows.
  const auto png = ::test_support::FreshFolder("velmora_renderer") / "frame.png";
  ASSERT_TRUE(renderer->SavePng(png.string())) << renderer->Error();
  SDL_Surface* loaded = IMG_Load(png.string().c_str());
  ASSERT_NE(loaded, nullptr);
  SDL_Surface* rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
  SDL_FreeSurface(loaded);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(rgba->w, kWidth);
  EXPECT_EQ(rgba->h, kHeight);
  auto pixel = [&](int x, int row) {
    const auto* p = static_cast<const Uint8*>(rgba->pixels) + row * rgba->pitch + x * 4;
    return Color(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f);
  };
  EXPECT_TRUE(Near(pixel(20, kHeight - 1 - 20), kRed));
  EXPECT_TRUE(Near(pixel(20, 20), Color::Black()));
  EXPECT_EQ(pixel(20, 20).a, 1.0f);  // a frame is opaque
  SDL_FreeSurface(rgba);
}

TEST_F(RendererTest, LaterCommandsCoverEarlierOnesAndHalfAlphaBlends) {
  list.AddRect({0, 0, 100, 100}, kRed);
  list.AddRect({0, 0, 50, 100}, {0.0f, 0.0f, 1.0f, 0.5f});
  renderer->Draw(list, font.get());
  EXPECT_TRUE(Near(renderer->PixelAt(75, 50), kRed));
  EXPECT_TRUE(Near(renderer->PixelAt(25, 50), {0.5f, 0.0f, 0.5f}, 0.03f));
}

TEST_F(RendererTest, AClipKeepsDrawingInsideItAndAnEmptyClipShowsNothing) {
  list.AddRect({0, 0, 100, 100}, kRed, Rect{0, 0, 40, 100});
  // A mask of no area shows nothing (older SDL versions read an empty clip as no clip at all).
  list.AddRect({100, 0, 100, 100}, kBlue, Rect{150, 50, 0, 0});
  list.AddRect({0, 0, 5, 5}, Color::White());  // after the clips: not clipped
  renderer->Draw(list, font.get());
  EXPECT_TRUE(Near(renderer->PixelAt(20, 50), kRed));
  EXPECT_TRUE(Near(renderer->PixelAt(60, 50), Color::Black()));
  EXPECT_TRUE(Near(renderer->PixelAt(150, 50), Color::Black()));
  EXPECT_TRUE(Near(renderer->PixelAt(2, 2), Color::White()));
}

TEST_F(RendererTest, TextIsDrawnInsideItsBoxAtEachAlignment) {
  ASSERT_NE(font, nullptr) << "the system font is missing";
  using A = engine::ui::TextAnchor;
  for (A alignment : {A::UpperLeft, A::MiddleCenter, A::LowerRight}) {
    list.Clear();
    const Rect box{40, 20, 120, 60};
    list.AddText("Play\nNow", 20, box, alignment, Color::White());
    renderer->Draw(list, font.get());
    const auto [inside, outside] = LitInsideAndOutside(box);
    EXPECT_GT(inside, 50) << static_cast<int>(alignment);
    EXPECT_EQ(outside, 0) << static_cast<int>(alignment);
  }
  // Without a font the text is left out and the rest still drawn.
  list.Clear();
  list.AddText("Play", 20, {0, 0, 200, 100}, A::MiddleCenter, Color::White());
  list.AddRect({0, 0, 4, 4}, kRed);
  renderer->Draw(list, nullptr);
  EXPECT_EQ(LitInsideAndOutside({4, 4, 196, 96}).first, 0);
  EXPECT_TRUE(Near(renderer->PixelAt(1, 1), kRed));
}

TEST_F(RendererTest, TextsAndDiscSizesNoLongerShownAreLetGo) {
  ASSERT_NE(font, nullptr);
  // A label that changes every frame (a timer) and a crowd coming closer (its discs growing)
  // must not pile up what was rendered for them.
  for (int i = 0; i < 40; ++i) {
    list.Clear();
    list.AddText(std::to_string(i), 16, {0, 0, 200, 100}, engine::ui::TextAnchor::MiddleCenter,
                 Color::White());
    list.AddDisc({50, 50}, 2.0f + static_cast<float>(i), kRed);
    list.AddDisc({60, 50}, 2.0f + static_cast<float>(i), kRed);  // the same sprite
    renderer->Draw(list, font.get());
  }
  EXPECT_EQ(renderer->CachedTexts(), 40u);
  EXPECT_EQ(renderer->CachedDiscs(), 40u);
  list.Clear();
  list.AddDisc({50, 50}, 5.0f, kBlue);
  for (int i = 0; i < Renderer::kTextKeepFrames + 60; ++i) renderer->Draw(list, font.get());
  EXPECT_EQ(renderer->CachedTexts(), 0u);
  EXPECT_EQ(renderer->CachedDiscs(), 1u);  // the one still drawn stays
}

TEST_F(RendererTest, DiscsTooLargeForASpriteAreStillDrawn) {
  list.AddDisc({100, 50}, 150.0f, kBlue);
  renderer->Draw(list, font.get());
  EXPECT_TRUE(Near(renderer->PixelAt(100, 50), kBlue));
  EXPECT_TRUE(Near(renderer->PixelAt(0, 0), kBlue));  // inside its radius
  EXPECT_EQ(renderer->CachedDiscs(), 0u);
}

TEST_F(RendererTest, APngThatCannotBeWrittenIsAnErrorNotACrash) {
  renderer->Draw(list, font.get());
  EXPECT_FALSE(renderer->SavePng("/no-such-folder/velmora/frame.png"));
  EXPECT_FALSE(renderer->Error().empty());
}

}  // namespace
