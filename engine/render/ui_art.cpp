/*
 * Builds the five grey and white sprites of the UI look, each as a few shapes layered from back to
 * front. Panel, button and shadow carry a nine-slice border; badge and glow have none. The names
 * come from the header's constants, by which the painter later finds panel, button, shadow and
 * glow in the atlas.
 */
#include "engine/render/ui_art.h"

namespace engine::render {

namespace {

// The three sizes belong together: a corner starts 1.5 pixels in and ends at 19.5, inside the 22
// pixel border, so slicing never stretches the rounding.
constexpr int kSize = 64;
constexpr float kBorder = 22.0f;
constexpr float kCorner = 18.0f;

}  // namespace

std::vector<SpriteDescription> UiArt() {
  std::vector<SpriteDescription> art;
  const float s = static_cast<float>(kSize);
  const Color edge{0.0f, 0.0f, 0.0f, 0.55f};

  SpriteDescription panel{kUiPanel, kSize, kSize, kBorder};
  panel.Add(Shape::RoundedRect({1.5f, 1.5f, s - 3.0f, s - 3.0f}, kCorner)
                .Linear({0.0f, 0.0f}, Color{1.0f, 1.0f, 1.0f}, {0.0f, s}, Color{0.80f, 0.80f, 0.84f})
                .Outline(edge, 2.5f));
  // A clear fill leaves just the outline: a faint light ring from 3.75 to 5.25 pixels, inside the
  // dark one that ends at 2.75.
  panel.Add(Shape::RoundedRect({4.5f, 4.5f, s - 9.0f, s - 9.0f}, kCorner - 3.0f)
                .Solid(Color::Clear())
                .Outline({1.0f, 1.0f, 1.0f, 0.35f}, 1.5f));
  art.push_back(std::move(panel));

  // A button: a darker lip below, a light top half, a gloss line.
  SpriteDescription button{kUiButton, kSize, kSize, kBorder};
  button.Add(Shape::RoundedRect({1.5f, 1.5f, s - 3.0f, s - 3.0f}, kCorner)
                 .Solid({0.62f, 0.62f, 0.66f})
                 .Outline(edge, 2.5f));
  // This face ends at y 56 and the base at 62.5, so the strip between shows as the lip.
  button.Add(Shape::RoundedRect({3.0f, 3.0f, s - 6.0f, s - 11.0f}, kCorner - 2.0f)
                 .Linear({0.0f, 3.0f}, Color{1.0f, 1.0f, 1.0f}, {0.0f, s - 8.0f},
                         Color{0.84f, 0.84f, 0.88f}));
  button.Add(Shape::RoundedRect({9.0f, 6.0f, s - 18.0f, 9.0f}, 4.5f)
                 .Solid({1.0f, 1.0f, 1.0f, 0.45f}));
  art.push_back(std::move(button));

  SpriteDescription shadow{kUiShadow, kSize, kSize, kBorder};
  // Inset by 8 with a softness of 7, the fade ends a pixel before the sprite's edge and is not cut
  // off.
  shadow.Add(Shape::RoundedRect({8.0f, 8.0f, s - 16.0f, s - 16.0f}, kCorner - 6.0f)
                 .Solid({0.0f, 0.0f, 0.0f, 0.5f})
                 .Soft(7.0f));
  art.push_back(std::move(shadow));

  SpriteDescription badge{kUiBadge, kSize, kSize};
  badge.Add(Shape::Circle({s * 0.5f, s * 0.5f}, s * 0.5f - 2.0f)
                .Radial({s * 0.4f, s * 0.35f}, 2.0f, s * 0.55f, Color::White(), {0.72f, 0.72f, 0.76f})
                .Outline(edge, 2.5f));
  art.push_back(std::move(badge));

  SpriteDescription glow{kUiGlow, 32, 32};
  glow.Add(Shape::Circle({16.0f, 16.0f}, 15.5f)
               .Radial({16.0f, 16.0f}, 0.0f, 15.5f, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}));
  art.push_back(std::move(glow));
  return art;
}

}  // namespace engine::render
