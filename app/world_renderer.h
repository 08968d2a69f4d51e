#pragma once
// What the gameplay camera sees, as draw commands: the lane of every platform, the gates with
// their labels ("×2", "+10") on their plates and the other lane elements (crates, barrels,
// doors, bridges), the enemy bases and structures with their life (and the flag of the rival
// a base stands for, once the match has shown it), the units walking in the
// direction they travel, coloured by team and kind (nearest drawn last), and the player's
// cannon carrier. It reads the scene and the engine bridge and changes nothing.
//
//   WorldSnapshot world = CollectWorld(loop.Scenes(), bridge);
//   engine::render::DrawList list;
//   DrawWorld(world, camera, list, &sprites);   // sprites null: flat shapes and discs
//
// Collecting and drawing are apart so that a frame can be drawn from records alone (the
// benchmark adds its own units). What is behind the camera is left out.

#include <cstdint>
#include <string>
#include <vector>

#include "app/world_art.h"
#include "battle/core/unit_types.h"
#include "engine/math/vector.h"
#include "engine/render/draw_list.h"

namespace engine {
class SceneManager;
}
namespace battle {
class GameControllerBridge;
}
namespace game {
class RenderCamera;
}  // namespace game

namespace app {

struct WorldSnapshot {
  struct Lane {
    engine::Vector3 start, end;
    float width = 0.0f;
  };
  struct Element {
    enum class Kind {
      Gate, SuperGate, PowerUpGate, LaneElement, Base, Structure, Obstacle, Pushable, Door, Bridge
    };
    Kind kind = Kind::LaneElement;
    engine::Vector3 position;
    float width = 1.0f;
    int team = -1;
    std::string label;    // a gate's multiplier, a base's life
    bool dimmed = false;  // a gate that does not multiply now
    // An enemy base that carries its rival's flag: the avatar's sprite and the rival's name.
    bool flagged = false;
    std::string flagAvatar, flagName;
  };
  struct Unit {
    engine::Vector3 position;
    float radius = 0.5f;
    int team = 0;
    battle::UnitType type = battle::UnitType::NORMAL;
    bool dead = false;
    // The side it is seen from (0 top ... 7 top left, as the sprite clips) and its walk frame.
    int direction = 4;
    int frame = 0;
    // Steady while the body lives (its pooled body), for effects that compare frames.
    std::uintptr_t id = 0;
  };
  // A short-lived picture in the world: a puff where a unit died, a flash where a gate copied
  // one, the sparks of a particle system.
  struct Effect {
    enum class Kind { Puff, Spark, Star };
    Kind kind = Kind::Spark;
    engine::Vector3 position;
    float size = 1.0f;   // world units
    float age = 0.0f;    // 0 at birth, 1 at its end
    engine::Color color = engine::Color::White();
  };
  std::vector<Lane> lanes;
  std::vector<Element> elements;
  std::vector<Unit> units;
  bool hasCannon = false;
  engine::Vector3 cannon;
  std::vector<Effect> effects;
};

inline constexpr engine::Color kLaneColor{0.42f, 0.45f, 0.50f, 1.0f};

// The camera a frame is drawn from: the rendering camera, or, while no virtual camera has
// placed it yet (still at the origin, unturned), a view from where the gameplay camera's
// default settings sit behind the cannon carrier (the lane's start without one). Only the
// picture uses it; the game's own camera is left as it is.
game::RenderCamera ViewCamera(const game::RenderCamera& camera, const WorldSnapshot& world);

// `bridge` may be null (no units then).
WorldSnapshot CollectWorld(const engine::SceneManager& scenes,
                           const battle::GameControllerBridge* bridge);
void DrawWorld(const WorldSnapshot& world, const game::RenderCamera& camera,
               engine::render::DrawList& out, const WorldSprites* sprites = nullptr);

// The side of the eight-direction clips a view angle shows (see battle::SignedGroundAngle).
int DirectionForAngle(float angle);

// The home world's bases as the base camera sees them: each active base's ground, its segments'
// buildings risen to their fill (flat ones low and grey), the damage of a robbed segment, the
// attack flags with their avatar, and the floating counter of the segment being built.
struct BaseWorldSnapshot {
  struct Segment {
    engine::Vector3 position;
    float fill = 0.0f;
    float height = 4.0f;
    bool flat = true;
    bool damaged = false;
    engine::Color color;
    std::string label;  // a number base's digit
  };
  struct Flag {
    engine::Vector3 position;
    std::string avatar;
    bool onGround = false;
    float planted = 1.0f;  // 0 above the base, 1 in the ground (its clips move it)
  };
  struct Counter {
    engine::Vector2 screen;  // pixels
    std::string text;
    float scale = 1.0f;
  };
  std::vector<engine::Vector3> grounds;
  std::vector<engine::Color> groundColors;
  std::vector<Segment> segments;
  std::vector<Flag> flags;
  std::vector<Counter> counters;
  // The celebration's stars and the repairs' sparks.
  std::vector<WorldSnapshot::Effect> effects;
};

BaseWorldSnapshot CollectBases(const engine::SceneManager& scenes);
void DrawBases(const BaseWorldSnapshot& bases, const game::RenderCamera& camera,
               engine::render::DrawList& out, const WorldSprites* sprites = nullptr);

}  // namespace app
