#pragma once
// The UI's own look, drawn from vector descriptions: rounded panels and buttons with an outline
// and light from above, their soft shadow, and round badges. Pictures are white and grey, so
// that an image's colour tints them. Add UiArt() to the atlas's descriptions and hand the
// painter a UiStyle naming that atlas.
//
//   std::vector<SpriteDescription> art = UiArt();
//   auto atlas = SpriteAtlas::Build(art);
//   UiStyle style{atlas.get(), {}};
//   PaintUI(ui, list, &style);

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/vector_art.h"

namespace engine::render {

class SpriteAtlas;

inline constexpr const char* kUiPanel = "ui.panel";
inline constexpr const char* kUiButton = "ui.button";
inline constexpr const char* kUiShadow = "ui.shadow";
inline constexpr const char* kUiBadge = "ui.badge";
// A soft white glow: particles with no sprite of their own.
inline constexpr const char* kUiGlow = "ui.glow";

std::vector<SpriteDescription> UiArt();

// An icon of the icon font in place of an image's picture.
struct UiIcon {
  std::string glyph;  // UTF-8
  Color color = Color::White();
};

struct UiStyle {
  const SpriteAtlas* atlas = nullptr;
  // The icon an image's sprite name shows, if any (the game knows its sprites' names).
  std::function<std::optional<UiIcon>(const std::string& sprite)> icon;
};

}  // namespace engine::render
