#pragma once
// The player's side of the game scene: the level input (bound in the scene's container, so
// shots and fevers find it), the player's cannon carrier with its spawner and fever, the
// transporter that carries it from chunk to chunk, and the carrier controls for the level states.
//
//   CannonSceneObjects objects = BuildCannonScene(scene, container, &generator);

namespace engine {
class Scene;
namespace di {
class Container;
}
}  // namespace engine

namespace level {

class GameInput;
class GameplayCamera;
class HumanPlayer;
class LevelGenerator;
class PlayerTransporter;

struct CannonSceneObjects {
  GameInput* input = nullptr;
  HumanPlayer* player = nullptr;
  // Carries the carrier (its child) along the level path; the generator is given both.
  PlayerTransporter* transporter = nullptr;
  // Follows the transporter; made only where the scene has its virtual cameras.
  GameplayCamera* camera = nullptr;
};

// Needs the scene container's cannon bindings (CannonInstaller); what is missing is logged and
// the carrier is built without it.
CannonSceneObjects BuildCannonScene(engine::Scene& scene, engine::di::Container& container,
                                    LevelGenerator* generator);

}  // namespace level
