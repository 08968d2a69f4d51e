#pragma once
// The game's pictures, described as vector shapes and drawn into the sprite atlas at start by
// our own code: units by kind and team colour walking in eight directions (in two sizes, so
// that a far unit is not a shrunk big picture), the cannon carrier and its cannon, gates with
// their multiplier plates, crates, barrels, doors and bridges, enemy bases and towers, the
// home bases' houses and plots, and the effects' coins, bricks, stars, shields, sparks and
// puffs. WorldSprites finds them in the atlas once, so a frame looks nothing up by name.
//
//   std::unique_ptr<engine::render::SpriteAtlas> atlas = BuildGameAtlas();
//   WorldSprites sprites = WorldSprites::From(*atlas);
//   DrawWorld(world, camera, list, &sprites);
//
// Unit directions follow the sprite clips' order: 0 top (walking away from the camera), 1 top
// right, 2 right, ... 4 down (towards the camera), ... 7 top left.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "battle/core/unit_types.h"
#include "engine/render/sprite_atlas.h"
#include "engine/render/ui_art.h"
#include "engine/render/vector_art.h"

namespace app {

// The icon font (Debian's fonts-fork-awesome).
inline constexpr const char* kIconFontPath =
    "/usr/share/fonts/truetype/fork-awesome/forkawesome-webfont.ttf";

inline constexpr int kUnitTeams = 3;
inline constexpr int kUnitKinds = 5;  // battle::UnitType NORMAL .. CHAMPION
inline constexpr int kUnitDirections = 8;
inline constexpr int kWalkFrames = 4;
inline constexpr int kUnitSizes = 2;
// Sprite heights of the two unit sizes; a unit is drawn from the smallest at least as tall as
// it shows (else the largest).
inline constexpr int kUnitSpriteHeights[kUnitSizes] = {32, 72};
// A unit's sprite is this much taller than its body's diameter, and as wide as tall × 0.8.
inline constexpr float kUnitSpriteScale = 2.1f;

// The colour a unit of that team and kind is drawn in (allies are team 0).
engine::Color UnitColor(int team, battle::UnitType type);

std::vector<engine::render::SpriteDescription> WorldArt();
// WorldArt() with the UI's own art, rendered.
std::unique_ptr<engine::render::SpriteAtlas> BuildGameAtlas();

// The icon-font glyph a UI sprite's name stands for (coins, stars, gems, settings, ...).
std::optional<engine::render::UiIcon> IconForSprite(const std::string& sprite);

struct WorldSprites {
  using Region = const engine::render::AtlasRegion*;
  // [team][kind][size][direction][frame]
  std::array<std::array<std::array<std::array<std::array<Region, kWalkFrames>, kUnitDirections>,
                                   kUnitSizes>, kUnitKinds>, kUnitTeams>
      units{};
  Region gate = nullptr, superGate = nullptr, powerUpGate = nullptr, plate = nullptr;
  Region crate = nullptr, barrel = nullptr, door = nullptr, bridge = nullptr;
  Region base = nullptr, tower = nullptr, lifeBar = nullptr;
  Region carrier = nullptr, cannon = nullptr, shadow = nullptr;
  Region coin = nullptr, brick = nullptr, star = nullptr, shield = nullptr, spark = nullptr,
         puff = nullptr;
  Region house = nullptr, plot = nullptr, island = nullptr, flag = nullptr;
  Region white = nullptr;

  // Every region the atlas has; missing ones stay null (drawn flat).
  static WorldSprites From(const engine::render::SpriteAtlas& atlas);
  Region Unit(int team, battle::UnitType type, float pixelHeight, int direction, int frame) const;
};

}  // namespace app
