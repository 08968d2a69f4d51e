/*
 * Builds sprites as lists of vector shapes, has them rendered into one atlas, and turns atlas
 * names into pointers for drawing. WorldArt gathers the descriptions from the small builder
 * functions, BuildGameAtlas adds the UI's art and renders the lot, and WorldSprites::From then
 * looks the names up in the finished atlas. The two ends are tied together only by the name
 * strings, so a sprite renamed in its builder must be renamed in From too. After that,
 * WorldSprites::Unit picks a unit's picture by array index alone. IconForSprite stands apart: it
 * maps a sprite's name to an icon-font glyph and colour without touching the atlas.
 */
#include "app/world_art.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <fmt/format.h>

namespace app {

namespace {

using engine::Color;
using engine::Rect;
using engine::Vector2;
using engine::render::Darker;
using engine::render::Lighter;
using engine::render::Shape;
using engine::render::SpriteDescription;

constexpr float kPi = std::numbers::pi_v<float>;
// The outline colour of nearly all the pictures; its alpha of 0.85 lets a little of what lies
// beneath show through.
constexpr Color kInk{0.10f, 0.08f, 0.10f, 0.85f};
constexpr Color kSkin{0.98f, 0.80f, 0.64f};
// Also darkened by half to make the zombie's hair, so changing it moves both colours together.
constexpr Color kZombieSkin{0.55f, 0.80f, 0.42f};
constexpr Color kWood{0.62f, 0.42f, 0.22f};
constexpr Color kStone{0.62f, 0.62f, 0.66f};
constexpr Color kMetal{0.72f, 0.75f, 0.80f};
// Shared by the coin, the star, the plate's rim, the champion's crown and many icon colours in
// IconForSprite.
constexpr Color kGold{1.0f, 0.80f, 0.18f};

// The one place where a unit's atlas name is made: UnitSprite registers under it and
// WorldSprites::From searches by it, so the two can't drift apart. `size` is the index into
// kUnitSpriteHeights, not a height in pixels: team 1, kind 0, the 72-pixel size, direction 2,
// frame 3 gives "unit.1.0.1.2.3".
std::string UnitName(int team, int kind, int size, int direction, int frame) {
  return fmt::format("unit.{}.{}.{}.{}.{}", team, kind, size, direction, frame);
}

// `rx` and `ry` are radii around the centre. The blur follows the flatter radius, so that a small
// shadow isn't smeared away: ry 10 gives 6 pixels of softness, and anything below about 1.67 is
// held at 1.
Shape Shadow(float cx, float cy, float rx, float ry) {
  return Shape::Ellipse({cx, cy}, {rx, ry}).Solid({0.0f, 0.0f, 0.0f, 0.35f}).Soft(std::max(1.0f, ry * 0.6f));
}

// A little person seen from above and in front, walking. `direction` 0..7 as the clips, `frame`
// 0..kWalkFrames-1 of one step cycle.
SpriteDescription UnitSprite(int team, battle::UnitType type, int size, int direction, int frame) {
  // `size` indexes the array unchecked, so it must be 0..kUnitSizes-1. Nearly all that follows is
  // a fraction of W or H, which lets one drawing serve both sizes.
  const int h = kUnitSpriteHeights[size];
  // Rounded to whole pixels: a height of 32 gives 25.6, so 26 wide, and 72 gives 57.6, so 58 wide.
  const int w = static_cast<int>(std::lround(h * 0.8f));
  SpriteDescription d{UnitName(team, static_cast<int>(type), size, direction, frame), w, h};
  const float W = static_cast<float>(w);
  const float H = static_cast<float>(h);
  // Outlines are 2 pixels on the 72-pixel sprite; the 32-pixel one would get 0.89 and is held at
  // 1, so the ink doesn't fade out.
  const float line = std::max(1.0f, H / 36.0f);
  const Color body = UnitColor(team, type);
  const bool zombie = type == battle::UnitType::ZOMBIE;
  const Color skin = zombie ? kZombieSkin : kSkin;
  // Where the unit faces on screen: fx to the right, fy towards the camera.
  const float angle = static_cast<float>(direction) * kPi / 4.0f;
  // Direction 0 gives (0, -1), facing away; 2 gives (1, 0), facing right; 4 gives (0, 1), facing
  // the camera. Diagonals have about 0.71 in both, and the thresholds on fx and fy below are
  // placed between these values to select whole directions.
  const float fx = std::sin(angle);
  const float fy = -std::cos(angle);
  // Divides by kWalkFrames, not by the last frame's index, so the step after the last frame is
  // frame 0 again and the cycle loops without a doubled picture.
  const float phase = static_cast<float>(frame) / kWalkFrames * 2.0f * kPi;
  // With four frames the swing runs 0, 1, 0, -1: legs together, one forward, together, the other
  // forward.
  const float swing = std::sin(phase);
  // The body is highest when the legs pass each other (frames 0 and 2) and lowest at full stride.
  // It is subtracted from the y values because y grows downwards; the shadow doesn't use it and so
  // stays on the ground.
  const float bob = std::fabs(std::cos(phase)) * H * 0.02f;
  const float cx = W * 0.5f;

  // Shapes are added from back to front, so the shadow comes first and the head's parts last.
  // Moving a block changes what covers what.
  d.Add(Shadow(cx, H * 0.90f, W * 0.30f, H * 0.06f));
  // Legs: sideways views swing them forward and back, the others lift one foot.
  const float hipY = H * 0.66f - bob;
  for (int side : {-1, 1}) {
    // The sign of `side` puts the two legs in opposite halves of the step: at swing 1 the right
    // one has stride 1 and the left one -1.
    const float stride = swing * static_cast<float>(side);
    // Seen from the side the hips nearly line up: the offset shrinks from 0.10 W to 0.03 W as |fx|
    // goes from 0 to 1, while the stride along fx grows to 0.12 W.
    const float x = cx + static_cast<float>(side) * W * 0.10f * (1.0f - std::fabs(fx) * 0.7f) +
                    stride * fx * W * 0.12f;
    // Only the leg with a positive stride lifts, and less the more the unit is turned sideways.
    // The lift is taken off the leg's height while the hip stays put, so it is the foot that
    // rises.
    const float lift = std::max(0.0f, stride) * H * 0.05f * (1.0f - std::fabs(fx));
    d.Add(Shape::RoundedRect({x - W * 0.07f, hipY, W * 0.14f, H * 0.22f - lift}, W * 0.06f)
              .Linear({x - W * 0.07f, 0.0f}, Darker(body, 0.45f), {x + W * 0.07f, 0.0f}, Darker(body, 0.65f))
              .Outline(kInk, line));
  }
  // A champion's cape hangs behind.
  if (type == battle::UnitType::CHAMPION && fy < 0.6f) {
    d.Add(Shape::Polygon({{cx - W * 0.22f, H * 0.36f}, {cx + W * 0.22f, H * 0.36f},
                          {cx + W * 0.30f, H * 0.78f}, {cx - W * 0.30f, H * 0.78f}})
              .Linear({0.0f, H * 0.36f}, Color{0.85f, 0.12f, 0.15f}, {0.0f, H * 0.78f}, Color{0.45f, 0.05f, 0.08f})
              .Outline(kInk, line));
  }
  // Arms swing against the legs; a zombie holds them out in front.
  for (int side : {-1, 1}) {
    const float s = static_cast<float>(side);
    // The swing term has the opposite sign to the legs' stride, so the right arm goes back as the
    // right leg goes forward. As with the hips, the shoulders draw together in a side view.
    const float ax = cx + s * W * 0.27f * (1.0f - std::fabs(fx) * 0.6f) - swing * s * fx * W * 0.10f;
    // A zombie's arms sit higher and lose the up and down part of the swing; the reach along fx is
    // added in the ellipse's centre below.
    const float ay = H * (zombie ? 0.46f : 0.52f) - bob + (zombie ? 0.0f : swing * s * H * 0.02f);
    d.Add(Shape::Ellipse({ax + (zombie ? fx * W * 0.12f : 0.0f), ay}, {W * 0.07f, H * (zombie ? 0.06f : 0.10f)})
              .Radial({ax - W * 0.02f, ay - H * 0.03f}, 0.0f, W * 0.12f, Lighter(body, 0.2f), Darker(body, 0.3f))
              .Outline(kInk, line));
  }
  // The body, lit from the upper left.
  const float bodyY = H * 0.52f - bob;
  // The gradient's centre is moved up and left of the ellipse's own; the head and the metal parts
  // do the same, so the light seems to come from one side whichever way the unit faces.
  d.Add(Shape::Ellipse({cx, bodyY}, {W * 0.25f, H * 0.19f})
            .Radial({cx - W * 0.08f, bodyY - H * 0.08f}, 0.0f, W * 0.34f, Lighter(body, 0.45f), Darker(body, 0.35f))
            .Outline(kInk, line));
  // The belt and pads hang from bodyY, not from H directly, so they bob with the torso.
  if (type == battle::UnitType::STRONGER || type == battle::UnitType::GIANT) {
    // A belt, and shoulder pads of metal.
    d.Add(Shape::RoundedRect({cx - W * 0.24f, bodyY + H * 0.06f, W * 0.48f, H * 0.05f}, H * 0.02f)
              .Solid(Darker(body, 0.6f)));
    for (int side : {-1, 1}) {
      const float px = cx + static_cast<float>(side) * W * 0.22f;
      d.Add(Shape::Ellipse({px, bodyY - H * 0.10f}, {W * 0.09f, H * 0.05f})
                .Radial({px - W * 0.03f, bodyY - H * 0.12f}, 0.0f, W * 0.1f, Lighter(kMetal, 0.5f), Darker(kMetal, 0.3f))
                .Outline(kInk, line));
    }
  }
  // The head, and the face when it looks our way.
  const float headY = H * 0.28f - bob;
  // The head's radius is also the unit of measure for hair, eyes, helmet and crown, so resizing
  // the head carries them all with it.
  const float r = W * 0.21f;
  d.Add(Shape::Circle({cx, headY}, r)
            .Radial({cx - r * 0.35f, headY - r * 0.4f}, 0.0f, r * 1.4f, Lighter(skin, 0.35f), Darker(skin, 0.25f))
            .Outline(kInk, line));
  // Hair from behind and above.
  const Color hair = zombie ? Darker(kZombieSkin, 0.5f) : Color{0.35f, 0.22f, 0.12f};
  // Takes directions 0, 1, 2, 6 and 7. From behind (fy -1) the hair is 0.95 r high and hides most
  // of the head; in a side view it is 0.7 r high and slides 0.25 r away from the face.
  if (fy < 0.35f) {
    d.Add(Shape::Ellipse({cx - fx * r * 0.25f, headY - r * (0.15f - fy * 0.2f)}, {r * (0.95f - std::fabs(fx) * 0.1f), r * (0.7f - fy * 0.25f)})
              .Radial({cx - r * 0.3f, headY - r * 0.5f}, 0.0f, r * 1.3f, Lighter(hair, 0.25f), Darker(hair, 0.3f)));
  } else {
    // Towards the camera only a flat fringe near the top is drawn, which leaves the face free.
    d.Add(Shape::Ellipse({cx, headY - r * 0.62f}, {r * 0.85f, r * 0.42f}).Solid(hair));
  }
  // Takes directions 2 to 6; the three that look away have fy of about -0.71 or -1 and get no
  // eyes.
  if (fy > -0.4f) {
    // A pure side view (|fx| 1) shows one eye; a diagonal, at about 0.71, still shows two.
    const int eyes = std::fabs(fx) > 0.8f ? 1 : 2;
    for (int e = 0; e < eyes; ++e) {
      // Two eyes close up as the head turns: 0.36 r each side of the middle when facing front,
      // about 0.23 r on a diagonal.
      const float spread = eyes == 1 ? 0.0f : (e == 0 ? -1.0f : 1.0f) * r * 0.36f * (1.0f - std::fabs(fx) * 0.5f);
      const float ex = cx + fx * r * 0.5f + spread;
      const float ey = headY + r * 0.08f;
      d.Add(Shape::Ellipse({ex, ey}, {r * 0.17f, r * 0.22f}).Solid(Color::White()).Outline(kInk, line * 0.6f));
      // The pupil shifts a little further along fx than the white, so the unit looks where it
      // walks.
      d.Add(Shape::Circle({ex + fx * r * 0.06f, ey + r * 0.04f}, r * 0.10f)
                .Solid(zombie ? Color{0.8f, 0.1f, 0.1f} : Color{0.08f, 0.08f, 0.12f}));
    }
  }
  if (type == battle::UnitType::GIANT) {
    // A horned helmet.
    d.Add(Shape::Ellipse({cx, headY - r * 0.35f}, {r * 1.05f, r * 0.75f})
              .Radial({cx - r * 0.3f, headY - r * 0.8f}, 0.0f, r * 1.5f, Lighter(kMetal, 0.6f), Darker(kMetal, 0.4f))
              .Outline(kInk, line));
    // `s` mirrors the same three points for the left and right horn.
    for (int side : {-1, 1}) {
      const float s = static_cast<float>(side);
      d.Add(Shape::Polygon({{cx + s * r * 0.8f, headY - r * 0.5f}, {cx + s * r * 1.35f, headY - r * 1.45f},
                            {cx + s * r * 0.95f, headY - r * 0.2f}})
                .Solid({0.95f, 0.92f, 0.82f})
                .Outline(kInk, line * 0.8f));
    }
  }
  // A crown of three points, the middle one the tallest. Its gradient spans exactly from that tip
  // to the lower rim, 1.6 r to 0.6 r above the head's centre.
  if (type == battle::UnitType::CHAMPION) {
    d.Add(Shape::Polygon({{cx - r * 0.8f, headY - r * 0.6f}, {cx - r * 0.9f, headY - r * 1.45f},
                          {cx - r * 0.45f, headY - r * 1.0f}, {cx, headY - r * 1.6f},
                          {cx + r * 0.45f, headY - r * 1.0f}, {cx + r * 0.9f, headY - r * 1.45f},
                          {cx + r * 0.8f, headY - r * 0.6f}})
              .Linear({0.0f, headY - r * 1.6f}, Lighter(kGold, 0.5f), {0.0f, headY - r * 0.6f}, Darker(kGold, 0.3f))
              .Outline(kInk, line));
  }
  return d;
}

// A gate: two posts, a glowing pane between them, a bar over it and the plate the multiplier
// is written on.
SpriteDescription GateSprite(const std::string& name, Color glow) {
  const float W = 160.0f;
  const float H = 96.0f;
  SpriteDescription d{name, static_cast<int>(W), static_cast<int>(H)};
  d.Add(Shape::RoundedRect({10.0f, 18.0f, W - 20.0f, H - 26.0f}, 6.0f)
            .Linear({0.0f, 18.0f}, Color{glow.r, glow.g, glow.b, 0.75f}, {0.0f, H - 8.0f},
                    Color{glow.r, glow.g, glow.b, 0.25f}));
  // Faint lines across the pane at y 30, 44, 58 and 72; the next, 86, is past the limit of 84,
  // which keeps them off the pane's lower edge at 88.
  for (float y = 30.0f; y < H - 12.0f; y += 14.0f) {
    d.Add(Shape::RoundedRect({14.0f, y, W - 28.0f, 3.0f}, 1.5f).Solid({1.0f, 1.0f, 1.0f, 0.18f}));
  }
  // The posts are 14 wide and leave 2 pixels free at either side: 2 to 16, and 144 to 158 of 160.
  for (float x : {2.0f, W - 16.0f}) {
    d.Add(Shape::RoundedRect({x, 8.0f, 14.0f, H - 10.0f}, 5.0f)
              .Linear({x, 0.0f}, Lighter(glow, 0.55f), {x + 14.0f, 0.0f}, Darker(glow, 0.45f))
              .Outline(kInk, 2.0f));
  }
  // Added last, so that it covers the tops of the posts and the pane.
  d.Add(Shape::RoundedRect({2.0f, 4.0f, W - 4.0f, 14.0f}, 6.0f)
            .Linear({0.0f, 4.0f}, Lighter(glow, 0.5f), {0.0f, 18.0f}, Darker(glow, 0.4f))
            .Outline(kInk, 2.0f));
  return d;
}

SpriteDescription Plate() {
  SpriteDescription d{"plate", 96, 48, 18.0f};
  d.Add(Shape::RoundedRect({2.0f, 2.0f, 92.0f, 44.0f}, 16.0f)
            .Linear({0.0f, 2.0f}, Color{0.28f, 0.22f, 0.38f}, {0.0f, 46.0f}, Color{0.10f, 0.08f, 0.16f})
            .Outline(kGold, 3.0f));
  d.Add(Shape::RoundedRect({8.0f, 6.0f, 80.0f, 10.0f}, 5.0f).Solid({1.0f, 1.0f, 1.0f, 0.15f}));
  return d;
}

SpriteDescription Crate() {
  SpriteDescription d{"crate", 64, 72};
  d.Add(Shadow(32.0f, 66.0f, 30.0f, 5.0f));
  d.Add(Shape::RoundedRect({4.0f, 4.0f, 56.0f, 60.0f}, 4.0f)
            .Linear({4.0f, 4.0f}, Lighter(kWood, 0.25f), {60.0f, 64.0f}, Darker(kWood, 0.35f))
            .Outline(kInk, 2.0f));
  for (float y : {16.0f, 30.0f, 44.0f}) {
    d.Add(Shape::RoundedRect({8.0f, y, 48.0f, 2.0f}, 1.0f).Solid(Darker(kWood, 0.45f)));
  }
  // The diagonal brace lies over the slats, so it has to come after them.
  d.Add(Shape::Polygon({{8.0f, 10.0f}, {14.0f, 8.0f}, {56.0f, 56.0f}, {50.0f, 60.0f}}).Solid(Darker(kWood, 0.2f)).Outline(Darker(kWood, 0.55f), 1.0f));
  // The body's rectangle once more, with a clear fill and a thick outline: added last, it frames
  // the crate and covers the ends of the brace without hiding the slats.
  d.Add(Shape::RoundedRect({4.0f, 4.0f, 56.0f, 60.0f}, 4.0f).Solid(Color::Clear()).Outline(Darker(kWood, 0.5f), 5.0f));
  return d;
}

SpriteDescription Barrel() {
  SpriteDescription d{"barrel", 56, 72};
  d.Add(Shadow(28.0f, 66.0f, 24.0f, 5.0f));
  d.Add(Shape::RoundedRect({6.0f, 6.0f, 44.0f, 58.0f}, 16.0f)
            .Linear({6.0f, 0.0f}, Darker(kWood, 0.2f), {50.0f, 0.0f}, Darker(kWood, 0.5f))
            .Outline(kInk, 2.0f));
  d.Add(Shape::RoundedRect({16.0f, 8.0f, 10.0f, 54.0f}, 5.0f).Solid({1.0f, 1.0f, 1.0f, 0.18f}));
  // The hoops run from x 5 to 51, one pixel past the staves on each side, so they seem to wrap
  // around the barrel.
  for (float y : {16.0f, 50.0f}) {
    d.Add(Shape::RoundedRect({5.0f, y, 46.0f, 5.0f}, 2.0f).Solid(kMetal).Outline(Darker(kMetal, 0.5f), 1.0f));
  }
  // The lid, over the upper edge of the staves, gives the view from slightly above.
  d.Add(Shape::Ellipse({28.0f, 10.0f}, {20.0f, 5.0f}).Solid(Lighter(kWood, 0.1f)).Outline(kInk, 1.5f));
  return d;
}

SpriteDescription Door() {
  SpriteDescription d{"door", 96, 96};
  d.Add(Shape::RoundedRect({2.0f, 6.0f, 92.0f, 88.0f}, 8.0f)
            .Linear({0.0f, 6.0f}, Lighter(kStone, 0.2f), {0.0f, 94.0f}, Darker(kStone, 0.3f))
            .Outline(kInk, 2.5f));
  d.Add(Shape::RoundedRect({16.0f, 20.0f, 64.0f, 74.0f}, 30.0f)
            .Linear({16.0f, 0.0f}, Lighter(kWood, 0.1f), {80.0f, 0.0f}, Darker(kWood, 0.4f))
            .Outline(kInk, 2.0f));
  // The gap between two door leaves, centred on x 48; the metal bands that follow cross it.
  d.Add(Shape::RoundedRect({46.0f, 22.0f, 4.0f, 72.0f}, 2.0f).Solid(Darker(kWood, 0.5f)));
  for (float y : {40.0f, 70.0f}) {
    d.Add(Shape::RoundedRect({18.0f, y, 60.0f, 5.0f}, 2.0f).Solid(Darker(kMetal, 0.2f)));
  }
  return d;
}

SpriteDescription Bridge() {
  SpriteDescription d{"bridge", 96, 96};
  for (int i = 0; i < 6; ++i) {
    // Planks are 13 high at steps of 15.5, which leaves gaps of 2.5 between them. The sixth ends
    // at 92.5, inside the 96-pixel picture.
    const float y = 2.0f + static_cast<float>(i) * 15.5f;
    const Color c = i % 2 ? kWood : Lighter(kWood, 0.1f);
    d.Add(Shape::RoundedRect({4.0f, y, 88.0f, 13.0f}, 3.0f)
              .Linear({0.0f, y}, Lighter(c, 0.2f), {0.0f, y + 13.0f}, Darker(c, 0.3f))
              .Outline(Darker(kWood, 0.6f), 1.5f));
  }
  // The side beams come after the planks to cover their ends, and run the whole height of the
  // picture.
  for (float x : {2.0f, 86.0f}) {
    d.Add(Shape::RoundedRect({x, 0.0f, 8.0f, 96.0f}, 3.0f).Solid(Darker(kWood, 0.45f)));
  }
  return d;
}

// A tower of stone with a roof in the team's colour (tinted at draw time: the roof is white).
SpriteDescription Tower(const std::string& name, float width, float height) {
  const int w = static_cast<int>(width);
  const int h = static_cast<int>(height);
  SpriteDescription d{name, w, h};
  const float W = width;
  const float H = height;
  d.Add(Shadow(W * 0.5f, H * 0.94f, W * 0.46f, H * 0.05f));
  d.Add(Shape::RoundedRect({W * 0.14f, H * 0.34f, W * 0.72f, H * 0.60f}, 4.0f)
            .Linear({W * 0.14f, 0.0f}, Lighter(kStone, 0.3f), {W * 0.86f, 0.0f}, Darker(kStone, 0.4f))
            .Outline(kInk, 2.5f));
  // Courses of stone at 0.42, 0.52, 0.62, 0.72 and 0.82 of the height. The door is added
  // afterwards so that they don't run across it.
  for (float y = H * 0.42f; y < H * 0.9f; y += H * 0.1f) {
    d.Add(Shape::RoundedRect({W * 0.16f, y, W * 0.68f, 2.0f}, 1.0f).Solid(Darker(kStone, 0.25f)));
  }
  d.Add(Shape::RoundedRect({W * 0.38f, H * 0.70f, W * 0.24f, H * 0.24f}, W * 0.12f)
            .Solid({0.18f, 0.12f, 0.10f})
            .Outline(kInk, 2.0f));
  // Battlements and the roof.
  for (int i = 0; i < 4; ++i) {
    // Four merlons of 0.14 W at steps of 0.22 W run from 0.10 W to 0.90 W, so they sit evenly
    // about the middle.
    const float x = W * (0.10f + 0.22f * static_cast<float>(i));
    d.Add(Shape::RoundedRect({x, H * 0.28f, W * 0.14f, H * 0.08f}, 2.0f)
              .Linear({x, 0.0f}, Lighter(kStone, 0.3f), {x + W * 0.14f, 0.0f}, Darker(kStone, 0.3f))
              .Outline(kInk, 2.0f));
  }
  // The roof's lower edge, at 0.28 H, is just where the merlons begin, so the two meet without a
  // gap.
  d.Add(Shape::Polygon({{W * 0.5f, H * 0.02f}, {W * 0.92f, H * 0.28f}, {W * 0.08f, H * 0.28f}})
            .Linear({W * 0.2f, 0.0f}, Color{1.0f, 1.0f, 1.0f}, {W * 0.8f, H * 0.28f}, Color{0.55f, 0.55f, 0.6f})
            .Outline(kInk, 2.5f));
  return d;
}

SpriteDescription LifeBar() {
  SpriteDescription d{"lifebar", 64, 24, 10.0f};
  d.Add(Shape::RoundedRect({2.0f, 2.0f, 60.0f, 20.0f}, 9.0f)
            .Linear({0.0f, 2.0f}, Color{0.95f, 0.95f, 0.95f}, {0.0f, 22.0f}, Color{0.70f, 0.70f, 0.74f})
            .Outline(kInk, 2.0f));
  return d;
}

// Only the cart; the gun is a sprite of its own, from Cannon().
SpriteDescription Carrier() {
  SpriteDescription d{"carrier", 128, 80};
  d.Add(Shadow(64.0f, 70.0f, 60.0f, 8.0f));
  d.Add(Shape::RoundedRect({10.0f, 18.0f, 108.0f, 36.0f}, 10.0f)
            .Linear({0.0f, 18.0f}, Lighter(kWood, 0.3f), {0.0f, 54.0f}, Darker(kWood, 0.4f))
            .Outline(kInk, 2.5f));
  d.Add(Shape::RoundedRect({16.0f, 22.0f, 96.0f, 6.0f}, 3.0f).Solid({1.0f, 1.0f, 1.0f, 0.25f}));
  // The wheels stand 34 pixels either side of the middle and are added after the body, whose lower
  // edge they overlap.
  for (float x : {30.0f, 98.0f}) {
    d.Add(Shape::Circle({x, 56.0f}, 17.0f)
              .Radial({x - 5.0f, 50.0f}, 2.0f, 20.0f, Lighter(kWood, 0.2f), Darker(kWood, 0.55f))
              .Outline(kInk, 2.5f));
    d.Add(Shape::Circle({x, 56.0f}, 5.0f).Solid(kMetal).Outline(kInk, 1.5f));
  }
  return d;
}

// The barrel points to the top of the picture: the muzzle's ring is at y 2 to 14 and the round
// breech is centred at y 80.
SpriteDescription Cannon() {
  SpriteDescription d{"cannon", 56, 96};
  d.Add(Shape::RoundedRect({14.0f, 4.0f, 28.0f, 78.0f}, 12.0f)
            .Linear({14.0f, 0.0f}, Color{0.55f, 0.58f, 0.66f}, {42.0f, 0.0f}, Color{0.12f, 0.13f, 0.17f})
            .Outline(kInk, 2.5f));
  d.Add(Shape::RoundedRect({10.0f, 2.0f, 36.0f, 12.0f}, 5.0f).Solid({0.25f, 0.26f, 0.32f}).Outline(kInk, 2.0f));
  d.Add(Shape::RoundedRect({20.0f, 16.0f, 5.0f, 56.0f}, 2.5f).Solid({1.0f, 1.0f, 1.0f, 0.3f}));
  d.Add(Shape::Circle({28.0f, 80.0f}, 14.0f)
            .Radial({24.0f, 76.0f}, 1.0f, 16.0f, Color{0.6f, 0.6f, 0.68f}, Color{0.15f, 0.15f, 0.2f})
            .Outline(kInk, 2.0f));
  return d;
}

SpriteDescription Coin() {
  SpriteDescription d{"coin", 40, 40};
  d.Add(Shape::Circle({20.0f, 20.0f}, 18.0f)
            .Radial({15.0f, 13.0f}, 1.0f, 22.0f, Lighter(kGold, 0.6f), Darker(kGold, 0.35f))
            .Outline(Darker(kGold, 0.6f), 2.0f));
  // A clear fill leaves only the outline, which makes the inner ring without hiding the shine
  // beneath it.
  d.Add(Shape::Circle({20.0f, 20.0f}, 12.0f).Solid(Color::Clear()).Outline(Darker(kGold, 0.3f), 2.0f));
  d.Add(Shape::RoundedRect({17.0f, 12.0f, 6.0f, 16.0f}, 2.0f).Solid(Darker(kGold, 0.25f)));
  return d;
}

SpriteDescription Brick() {
  SpriteDescription d{"brick", 48, 32};
  const Color clay{0.80f, 0.36f, 0.22f};
  d.Add(Shape::RoundedRect({2.0f, 4.0f, 44.0f, 24.0f}, 4.0f)
            .Linear({0.0f, 4.0f}, Lighter(clay, 0.3f), {0.0f, 28.0f}, Darker(clay, 0.35f))
            .Outline(kInk, 2.0f));
  d.Add(Shape::RoundedRect({6.0f, 7.0f, 36.0f, 4.0f}, 2.0f).Solid({1.0f, 1.0f, 1.0f, 0.25f}));
  return d;
}

// The ten corners of a five-pointed star, in order around `c`, so that they form one closed
// outline. Corners are 36 degrees apart and take the outer and inner radius by turns. The closer
// `inner` is to 0, the thinner the rays.
std::vector<Vector2> StarPoints(Vector2 c, float outer, float inner) {
  std::vector<Vector2> p;
  for (int i = 0; i < 10; ++i) {
    // Starts at -90 degrees, which is straight up as y grows downwards. For Star() the first
    // corner is (22, 3) and the second, on the inner radius 9, about (27.3, 15.7).
    const float a = -kPi / 2.0f + static_cast<float>(i) * kPi / 5.0f;
    const float r = i % 2 ? inner : outer;
    p.push_back({c.x + std::cos(a) * r, c.y + std::sin(a) * r});
  }
  return p;
}

SpriteDescription Star() {
  SpriteDescription d{"star", 44, 44};
  // The centre is one pixel below the picture's middle because such a star reaches 20 up but only
  // about 16 down.
  d.Add(Shape::Polygon(StarPoints({22.0f, 23.0f}, 20.0f, 9.0f))
            .Radial({18.0f, 16.0f}, 1.0f, 24.0f, Lighter(kGold, 0.7f), Darker(kGold, 0.2f))
            .Outline(Darker(kGold, 0.6f), 2.0f));
  return d;
}

SpriteDescription Shield() {
  SpriteDescription d{"shield", 44, 52};
  const Color blue{0.25f, 0.55f, 0.95f};
  d.Add(Shape::Polygon({{22.0f, 2.0f}, {42.0f, 9.0f}, {39.0f, 32.0f}, {22.0f, 50.0f}, {5.0f, 32.0f}, {2.0f, 9.0f}})
            .Linear({4.0f, 2.0f}, Lighter(blue, 0.45f), {40.0f, 50.0f}, Darker(blue, 0.4f))
            .Outline(kInk, 2.0f));
  // A pale sheen on the right half only, starting at the middle line x 22, makes the shield look
  // folded.
  d.Add(Shape::Polygon({{22.0f, 8.0f}, {35.0f, 13.0f}, {33.0f, 30.0f}, {22.0f, 42.0f}}).Solid({1.0f, 1.0f, 1.0f, 0.25f}));
  return d;
}

// White glows, tinted by the effect.
SpriteDescription Spark() {
  SpriteDescription d{"spark", 32, 32};
  // The glow's alpha falls to 0 exactly at the circle's radius, so no rim shows; the star over it,
  // with an inner radius of just 3, gives thin rays.
  d.Add(Shape::Circle({16.0f, 16.0f}, 15.0f).Radial({16.0f, 16.0f}, 0.0f, 15.0f, Color::White(), {1.0f, 1.0f, 1.0f, 0.0f}));
  d.Add(Shape::Polygon(StarPoints({16.0f, 16.0f}, 14.0f, 3.0f)).Solid({1.0f, 1.0f, 1.0f, 0.9f}));
  return d;
}

SpriteDescription Puff() {
  SpriteDescription d{"puff", 40, 40};
  // Two balls side by side and a slightly larger one over them. The entries are arrays of one type
  // because a braced list in a range-for needs that; each is unpacked as x, y and radius.
  for (const auto& [x, y, r] : {std::array{14.0f, 22.0f, 10.0f}, std::array{26.0f, 22.0f, 10.0f},
                                std::array{20.0f, 14.0f, 11.0f}}) {
    d.Add(Shape::Circle({x, y}, r).Radial({x - 3.0f, y - 4.0f}, 0.0f, r * 1.2f, Color{1.0f, 1.0f, 1.0f, 0.95f},
                                         Color{0.75f, 0.75f, 0.78f, 0.6f}));
  }
  return d;
}

// A house of the home base; the roof white (tinted by the segment's colour).
SpriteDescription House() {
  SpriteDescription d{"house", 96, 112};
  d.Add(Shape::RoundedRect({12.0f, 46.0f, 72.0f, 64.0f}, 3.0f)
            .Linear({12.0f, 0.0f}, Color{0.98f, 0.94f, 0.86f}, {84.0f, 0.0f}, Color{0.78f, 0.72f, 0.64f})
            .Outline(kInk, 2.5f));
  for (float x : {22.0f, 58.0f}) {
    d.Add(Shape::RoundedRect({x, 58.0f, 16.0f, 16.0f}, 2.0f)
              .Linear({x, 58.0f}, Color{0.70f, 0.88f, 1.0f}, {x + 16.0f, 74.0f}, Color{0.30f, 0.50f, 0.75f})
              .Outline(kInk, 2.0f));
  }
  d.Add(Shape::RoundedRect({38.0f, 82.0f, 20.0f, 28.0f}, 3.0f).Solid(Darker(kWood, 0.2f)).Outline(kInk, 2.0f));
  // The roof is added after the walls and reaches down to y 50, so it covers their top edge at y
  // 46.
  d.Add(Shape::Polygon({{48.0f, 4.0f}, {94.0f, 50.0f}, {2.0f, 50.0f}})
            .Linear({20.0f, 4.0f}, Color::White(), {80.0f, 50.0f}, Color{0.55f, 0.55f, 0.6f})
            .Outline(kInk, 2.5f));
  return d;
}

SpriteDescription Plot() {
  SpriteDescription d{"plot", 96, 64};
  d.Add(Shape::Ellipse({48.0f, 32.0f}, {44.0f, 28.0f})
            .Radial({40.0f, 24.0f}, 2.0f, 48.0f, Color{0.72f, 0.62f, 0.48f}, Color{0.45f, 0.36f, 0.26f})
            .Outline({1.0f, 1.0f, 1.0f, 0.5f}, 2.0f));
  for (float x : {22.0f, 46.0f, 70.0f}) {
    d.Add(Shape::Ellipse({x, 34.0f}, {6.0f, 4.0f}).Solid({0.35f, 0.28f, 0.2f, 0.8f}));
  }
  return d;
}

// Drawn large: it covers much of the home screen.
SpriteDescription Island() {
  SpriteDescription d{"island", 320, 320};
  d.Add(Shape::RoundedRect({14.0f, 14.0f, 292.0f, 292.0f}, 70.0f).Solid({0.10f, 0.22f, 0.08f, 0.6f}).Soft(10.0f));
  d.Add(Shape::RoundedRect({10.0f, 10.0f, 300.0f, 300.0f}, 70.0f)
            .Radial({125.0f, 100.0f}, 10.0f, 275.0f, Color{0.55f, 0.82f, 0.40f}, Color{0.22f, 0.48f, 0.20f})
            .Outline({0.16f, 0.30f, 0.12f}, 5.0f));
  for (const auto& [x, y] : {std::array{75.0f, 90.0f}, std::array{230.0f, 75.0f}, std::array{175.0f, 240.0f},
                             std::array{60.0f, 225.0f}, std::array{250.0f, 195.0f}}) {
    d.Add(Shape::Ellipse({x, y}, {17.0f, 10.0f}).Solid({0.35f, 0.62f, 0.28f, 0.9f}));
  }
  return d;
}

SpriteDescription Flag() {
  SpriteDescription d{"flag", 48, 64};
  d.Add(Shape::RoundedRect({6.0f, 2.0f, 4.0f, 60.0f}, 2.0f).Solid(Darker(kWood, 0.3f)));
  // The corner at (38, 20) lies further in than those above and below it, which cuts the notch in
  // the flag's free end.
  d.Add(Shape::Polygon({{10.0f, 4.0f}, {44.0f, 10.0f}, {38.0f, 20.0f}, {44.0f, 30.0f}, {10.0f, 28.0f}})
            .Linear({10.0f, 4.0f}, Color::White(), {44.0f, 30.0f}, Color{0.6f, 0.6f, 0.65f})
            .Outline(kInk, 1.5f));
  return d;
}

}  // namespace

// Team 0 is blue, 1 is red and any other number is violet. Giants are darkened and stronger units
// lightened from that; zombies and champions have one colour for all teams, so their teams can't
// be told apart by it.
Color UnitColor(int team, battle::UnitType type) {
  const Color base = team == 0   ? Color{0.20f, 0.55f, 1.00f}
                     : team == 1 ? Color{0.95f, 0.25f, 0.22f}
                                 : Color{0.70f, 0.40f, 0.90f};
  switch (type) {
    case battle::UnitType::NORMAL:
      return base;
    case battle::UnitType::GIANT:
      return engine::render::Mix(base, Color::Black(), 0.35f);
    case battle::UnitType::STRONGER:
      return engine::render::Mix(base, Color::White(), 0.35f);
    case battle::UnitType::ZOMBIE:
      return {0.45f, 0.85f, 0.30f};
    case battle::UnitType::CHAMPION:
      return {1.00f, 0.84f, 0.10f};
  }
  // Reached only by a value outside the enumerators listed above, such as one cast from an unknown
  // number; it gets the plain team colour.
  return base;
}

std::vector<SpriteDescription> WorldArt() {
  std::vector<SpriteDescription> art;
  // 3 × 5 × 2 × 8 × 4 makes 960 unit pictures, and the 32 leave room for the 24 single ones below,
  // so the vector doesn't have to grow while it is filled.
  art.reserve(kUnitTeams * kUnitKinds * kUnitSizes * kUnitDirections * kWalkFrames + 32);
  for (int team = 0; team < kUnitTeams; ++team) {
    for (int kind = 0; kind < kUnitKinds; ++kind) {
      for (int size = 0; size < kUnitSizes; ++size) {
        for (int dir = 0; dir < kUnitDirections; ++dir) {
          for (int frame = 0; frame < kWalkFrames; ++frame) {
            // The cast relies on the unit types being numbered 0 to kUnitKinds-1 without gaps.
            // WorldSprites::Unit relies on the same when it turns a type back into an index.
            art.push_back(UnitSprite(team, static_cast<battle::UnitType>(kind), size, dir, frame));
          }
        }
      }
    }
  }
  // Each name from here on has its own line in WorldSprites::From; a new picture needs both, and a
  // field to hold it.
  art.push_back(GateSprite("gate", {0.25f, 0.80f, 0.95f}));
  art.push_back(GateSprite("gate.super", {0.98f, 0.74f, 0.18f}));
  art.push_back(GateSprite("gate.powerup", {0.72f, 0.42f, 0.95f}));
  art.push_back(Plate());
  art.push_back(Crate());
  art.push_back(Barrel());
  art.push_back(Door());
  art.push_back(Bridge());
  art.push_back(Tower("base", 128.0f, 176.0f));
  art.push_back(Tower("tower", 80.0f, 112.0f));
  art.push_back(LifeBar());
  art.push_back(Carrier());
  art.push_back(Cannon());
  // A bare shadow under its own name, for use apart from the pictures that have one drawn in.
  SpriteDescription shadow{"shadow", 64, 32};
  shadow.Add(Shadow(32.0f, 16.0f, 26.0f, 10.0f));
  art.push_back(std::move(shadow));
  art.push_back(Coin());
  art.push_back(Brick());
  art.push_back(Star());
  art.push_back(Shield());
  art.push_back(Spark());
  art.push_back(Puff());
  art.push_back(House());
  art.push_back(Plot());
  art.push_back(Island());
  art.push_back(Flag());
  return art;
}

std::unique_ptr<engine::render::SpriteAtlas> BuildGameAtlas() {
  std::vector<SpriteDescription> art = WorldArt();
  // The descriptions are moved to avoid copying their shapes. World and UI pictures end up in one
  // atlas and share its names, so a new name has to be unique across both sets.
  for (SpriteDescription& d : engine::render::UiArt()) art.push_back(std::move(d));
  return engine::render::SpriteAtlas::Build(art);
}

// Keeps plain pointers into the atlas and owns nothing, so the atlas has to outlive the result,
// and a rebuilt atlas needs a new From. It formats and looks up 960 unit names, which is work for
// start-up, not for each frame.
WorldSprites WorldSprites::From(const engine::render::SpriteAtlas& atlas) {
  WorldSprites s;
  for (int team = 0; team < kUnitTeams; ++team) {
    for (int kind = 0; kind < kUnitKinds; ++kind) {
      for (int size = 0; size < kUnitSizes; ++size) {
        for (int dir = 0; dir < kUnitDirections; ++dir) {
          for (int frame = 0; frame < kWalkFrames; ++frame) {
            s.units[team][kind][size][dir][frame] = atlas.Find(UnitName(team, kind, size, dir, frame));
          }
        }
      }
    }
  }
  s.gate = atlas.Find("gate");
  s.superGate = atlas.Find("gate.super");
  s.powerUpGate = atlas.Find("gate.powerup");
  s.plate = atlas.Find("plate");
  s.crate = atlas.Find("crate");
  s.barrel = atlas.Find("barrel");
  s.door = atlas.Find("door");
  s.bridge = atlas.Find("bridge");
  s.base = atlas.Find("base");
  s.tower = atlas.Find("tower");
  s.lifeBar = atlas.Find("lifebar");
  s.carrier = atlas.Find("carrier");
  s.cannon = atlas.Find("cannon");
  s.shadow = atlas.Find("shadow");
  s.coin = atlas.Find("coin");
  s.brick = atlas.Find("brick");
  s.star = atlas.Find("star");
  s.shield = atlas.Find("shield");
  s.spark = atlas.Find("spark");
  s.puff = atlas.Find("puff");
  s.house = atlas.Find("house");
  s.plot = atlas.Find("plot");
  s.island = atlas.Find("island");
  s.flag = atlas.Find("flag");
  // Taken by address instead of by name, so unlike the looked-up regions it can't be null.
  s.white = &atlas.White();
  return s;
}

// Brings every argument into range before indexing, so odd input gives some picture instead of a
// read outside the arrays. The result can still be null if the atlas had no such sprite.
WorldSprites::Region WorldSprites::Unit(int team, battle::UnitType type, float pixelHeight,
                                        int direction, int frame) const {
  // Teams past the last use the last one's pictures: 5 becomes 2.
  const int t = std::clamp(team, 0, kUnitTeams - 1);
  const int k = std::clamp(static_cast<int>(type), 0, kUnitKinds - 1);
  // The largest size is the fallback when none is tall enough. With heights 32 and 72, a unit 20
  // or 32 pixels tall gets the first, 40 the second, and 100 the second enlarged. Stopping at the
  // first match works only while kUnitSpriteHeights is in ascending order.
  int size = kUnitSizes - 1;
  for (int i = 0; i < kUnitSizes; ++i) {
    if (static_cast<float>(kUnitSpriteHeights[i]) >= pixelHeight) {
      size = i;
      break;
    }
  }
  // In C++ the remainder of a negative number is negative, hence the added count and second
  // remainder: direction -1 becomes 7 and 9 becomes 1. A caller may thus let its frame counter run
  // on without wrapping it.
  const int d = ((direction % kUnitDirections) + kUnitDirections) % kUnitDirections;
  const int f = ((frame % kWalkFrames) + kWalkFrames) % kWalkFrames;
  return units[t][k][size][d][f];
}

namespace {

// Encodes one code point in one, two or three bytes, enough up to 0xFFFF. The icon glyphs in the
// tables below all take the three-byte branch: 0xf1c0 becomes EF 87 80.
std::string Utf8(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    s.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    s.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    s.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    s.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
  return s;
}

}  // namespace

// Tries the emoji faces first, then the general words, and gives nullopt when no word is found, as
// for an empty name.
std::optional<engine::render::UiIcon> IconForSprite(const std::string& sprite) {
  std::string name;
  // The cast to unsigned char is needed because std::tolower is undefined for negative values,
  // which a plain char can hold for non-ASCII bytes.
  for (char c : sprite) name.push_back(static_cast<char>(std::tolower(static_cast<unsigned char>(c))));
  // `word` has to be in lower case, since it is compared with the lowered name. The order of the
  // entries matters too: a name with both "coin" and "shop" in it gets the coin, whichever stands
  // first in the name.
  struct Rule {
    const char* word;
    char32_t glyph;
    Color color;
  };
  // The icon font's code points (Fork Awesome), first word found wins.
  static const Rule kRules[] = {
      {"coin", 0xf1c0, kGold},          {"gold", 0xf1c0, kGold},
      {"currency", 0xf1c0, kGold},      {"gem", 0xf219, {0.45f, 0.90f, 1.0f}},
      {"diamond", 0xf219, {0.45f, 0.90f, 1.0f}}, {"star", 0xf005, kGold},
      {"heart", 0xf004, {0.95f, 0.25f, 0.3f}},   {"shield", 0xf132, {0.35f, 0.65f, 1.0f}},
      {"setting", 0xf013, {0.85f, 0.87f, 0.92f}}, {"gear", 0xf013, {0.85f, 0.87f, 0.92f}},
      {"lock", 0xf023, {0.85f, 0.87f, 0.92f}},   {"trophy", 0xf091, kGold},
      {"league", 0xf091, kGold},        {"rank", 0xf091, kGold},
      {"chest", 0xf06b, {1.0f, 0.55f, 0.25f}},   {"gift", 0xf06b, {1.0f, 0.55f, 0.25f}},
      {"reward", 0xf06b, {1.0f, 0.55f, 0.25f}},  {"piggy", 0xf0d6, {1.0f, 0.6f, 0.75f}},
      {"shop", 0xf07a, {0.9f, 0.9f, 0.95f}},     {"store", 0xf07a, {0.9f, 0.9f, 0.95f}},
      {"avatar", 0xf007, {0.9f, 0.9f, 0.95f}},   {"profile", 0xf007, {0.9f, 0.9f, 0.95f}},
      {"flag", 0xf024, {0.95f, 0.35f, 0.3f}},    {"fever", 0xf0e7, {1.0f, 0.85f, 0.2f}},
      {"energy", 0xf0e7, {1.0f, 0.85f, 0.2f}},   {"timer", 0xf017, {0.9f, 0.9f, 0.95f}},
      {"clock", 0xf017, {0.9f, 0.9f, 0.95f}},    {"close", 0xf00d, {0.95f, 0.95f, 0.95f}},
      {"cannon", 0xf1e2, {0.80f, 0.82f, 0.90f}},   {"upgrade", 0xf062, {0.4f, 0.95f, 0.45f}},
      {"home", 0xf015, {0.9f, 0.9f, 0.95f}},     {"play", 0xf04b, {0.95f, 0.95f, 0.95f}},
      {"soldier", 0xf183, {0.55f, 0.75f, 1.0f}}, {"mob", 0xf183, {0.55f, 0.75f, 1.0f}},
      {"unit", 0xf183, {0.55f, 0.75f, 1.0f}},    {"giant", 0xf183, {0.45f, 0.6f, 0.95f}},
      {"champion", 0xf005, kGold},      {"emoji", 0xf118, kGold},
  };
  // An emoji names its face after its last '_' ("Emoji_Cry", and its effects "EmojiFx_Cry"):
  // each face has a glyph of its own; a face without one is the plain smile of the rules below.
  static const Rule kEmojiFaces[] = {
      {"laugh", 0xf118, kGold},                  {"angry", 0xf06d, {1.0f, 0.45f, 0.2f}},
      {"cool", 0xf164, {0.45f, 0.80f, 1.0f}},    {"cry", 0xf119, {0.55f, 0.75f, 1.0f}},
  };
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  if (name.rfind("emoji", 0) == 0) {
    // Without a '_' rfind gives npos, and adding 1 wraps that to 0, so the face is then the whole
    // name. "Emoji_Cry" gives "cry".
    const std::string face = name.substr(name.rfind('_') + 1);
    for (const Rule& r : kEmojiFaces) {
      // The face must match in full, while the rules below accept a word anywhere in the name. A
      // face not listed here falls through to them.
      if (face == r.word) return engine::render::UiIcon{Utf8(r.glyph), r.color};
    }
  }
  for (const Rule& r : kRules) {
    if (name.find(r.word) != std::string::npos) return engine::render::UiIcon{Utf8(r.glyph), r.color};
  }
  return std::nullopt;
}

}  // namespace app
