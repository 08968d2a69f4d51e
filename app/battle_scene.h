#pragma once
// The battle of the game scene: the simulation, the physics world of its crowds, the engine
// bridge with its unit pools, one crowd per side, and the player's shots landing in the
// player's crowd. The simulation and the world outlive the scene objects that use them: the
// composition root keeps the returned state until the scene is gone.
//
//   std::shared_ptr<BattleScene> battle = BuildBattleScene(scene, container, loop.GetTime());
//   // ... then the cannon scene, which finds the shot crowd in the container.

#include <memory>

#include "autoplay/level_player.h"
#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "engine/physics/physics_world.h"

namespace engine {
class GameObject;
class Scene;
class Time;
class Transform;
namespace di {
class Container;
}
}  // namespace engine

namespace battle {
class CrowdController;
class GameControllerBridge;
}  // namespace battle

namespace app {

inline constexpr int kPlayerTeamId = 0;
inline constexpr int kEnemyTeamId = 1;

struct BattleScene {
  explicit BattleScene(const engine::Time& time) : movement(time), controller(movement, time) {}
  engine::physics::PhysicsWorld world;
  battle::MovementController movement;
  battle::GameController controller;
  battle::GameControllerBridge* bridge = nullptr;
  battle::CrowdController* playerCrowd = nullptr;
  battle::CrowdController* enemyCrowd = nullptr;
};

// Binds in `container` the bridge, the simulation and the shot crowd (level::IShotCrowd).
std::shared_ptr<BattleScene> BuildBattleScene(engine::Scene& scene, engine::di::Container& container,
                                              const engine::Time& time);

// The player's defence line across the lane just behind `player` (enemy units reaching it
// raise the game-wide crossing event) and the alarm area in front of it, handed to the bridge
// through a player container. Needs the container's battle::PlayerLineEvents; without them the
// level has no line to lose by (logged).
void BuildPlayerDefence(engine::Scene& scene, engine::di::Container& container,
                        BattleScene& battle, const engine::Transform& player);

// The name tag over the player's carrier (the player's name from the game's name settings,
// bound in `container`), as a child of the carrier's object.
void AddPlayerNameTag(engine::di::Container& container, engine::GameObject& carrier);

// What the scripted player aims at: the enemy unit nearest to the carrier while one is within
// `range` of it (an enemy let through reaches the defence line), else what `fallback` names.
autoplay::LevelPlayer::TargetFinder EnemiesFirstTargetFinder(
    const BattleScene& battle, autoplay::LevelPlayer::TargetFinder fallback, float range = 20.0f);

}  // namespace app
