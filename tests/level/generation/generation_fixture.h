#pragma once
// A scene with a level generator wired as the game wires it: the container instantiates the
// templates, a scripted random source turns the chunks, and the progression manager says
// whether the player is in the first-time experience.

#include <array>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "battle/bridge/game_controller_bridge.h"
#include "battle/core/game_controller.h"
#include "battle/core/movement_controller.h"
#include "battle/defence/player_nickname.h"
#include "battle/opponents/opponent.h"
#include "battle/opponents/opponent_components.h"
#include "battle/triggers/trigger_components.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/physics/physics_world.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "foundation/config/asset_loader.h"
#include "foundation/settings/general_settings.h"
#include "foundation/utils/random_source.h"
#include "game/progress/game_events_dispatcher.h"
#include "game/progress/i_progression_manager.h"
#include "game/screens/i_camera_manager.h"
#include "tests/support/flat_camera.h"
#include "home/rival_base_placement.h"
#include "level/cannon/i_cannon_manager.h"
#include "level/generation/level_generator.h"
#include "level/generation/level_templates.h"
#include "tests/support/fake_progression.h"

namespace level::test_support {

constexpr float kDt = 1.0f / 60.0f;

class ScriptedRandom : public foundation::IRandomSource {
 public:
  double value = 0.5;
  int Range(int minInclusive, int) override { return minInclusive; }
  double NextDouble() override { return value; }
};

// A lane 10 long (start at its origin, player at z 1) with a step base at its end.
inline nlohmann::json TestPlatform() {
  return nlohmann::json::parse(R"({
    "name": "P",
    "components": [{"type": "Platform", "m_Width": 4, "m_StartTr": "Start", "m_EndTr": "End",
                    "m_PlayerPosition": "Player", "m_StepBase": "StepBase", "m_Ground": "Ground",
                    "m_3dDefenseLine": "Ground/Line"}],
    "children": [
      {"name": "Start"}, {"name": "End", "position": [0, 0, 10]},
      {"name": "Player", "position": [0, 0, 1]},
      {"name": "Ground", "children": [{"name": "Line"}]},
      {"name": "StepBase", "position": [0, 0, 10],
       "components": [{"type": "StepBase", "m_Radius": 3, "m_CollidersParent": "Colliders",
                       "m_Ground": "Ground", "m_DioramaStepBaseHelper": "Helper",
                       "m_StepCamera": "Camera"}],
       "children": [{"name": "Colliders"}, {"name": "Ground"}, {"name": "Camera",
                     "components": [{"type": "VirtualCamera"}]},
                    {"name": "Helper", "components": [{"type": "DioramaStepBaseHelper",
                       "m_AttackableDioramaTemplate": "Rival", "m_DioramaCamera": "RivalCamera"}],
                     "children": [{"name": "RivalCamera",
                                   "components": [{"type": "VirtualCamera"}]}]}]}]})");
}

// A level-design chunk on platform "P" with the given tags and opponents at (x, z, yaw).
inline nlohmann::json TestChunk(const nlohmann::json& tags,
                                std::vector<std::array<float, 3>> opponents = {}) {
  nlohmann::json chunk = {
      {"name", "C"},
      {"components", {{{"type", "LevelDesignChunk"}, {"m_Tags", tags},
                       {"m_PlatformTemplate", "P"}}}},
      {"children", nlohmann::json::array()}};
  int i = 0;
  for (const auto& o : opponents) {
    std::string name = "O";  // not "O" + ...: GCC 12 warns falsely on that at -O2
    name += std::to_string(i++);
    chunk["children"].push_back({{"name", name},
                                 {"position", {o[0], 0, o[1]}},
                                 {"euler", {0, o[2], 0}},
                                 {"components", {{{"type", "Opponent"}, {"m_Team", 1}}}}});
  }
  return chunk;
}

// What else the game scene binds for the authored chunks' components, for tests that build them
// whole: the quality settings, the name tags and the camera they face, the chunk events, the
// designer data, the scene's enemy crowd, the cannon (none equipped) and the simulation's bridge.
struct BattleSceneServices {
  struct StillCamera final : ::test_support::FlatCamera {
    engine::Vector3 Position() const override { return {0, 10, -10}; }
    engine::Vector3 Forward() const override { return {0, 0, 1}; }
    game::Ray ScreenPointToRay(engine::Vector3 p) const override { return {p, {0, 0, 1}}; }
  };
  struct NoCrowd final : battle::IOpponentCrowd {
    int AddUnit(const battle::Vector3&, const battle::Vector3&, battle::UnitType) override {
      return 0;
    }
    void ClearUnits() override {}
    void ClearUnitsQuietly() override {}
    int TeamId() const override { return 1; }
  };
  struct NoCannons final : ICannonManager {
    std::shared_ptr<ICannon> EquippedCannon() const override { return nullptr; }
    void EquipCannon(std::shared_ptr<ICannon>) override {}
    std::shared_ptr<ICannon> GetCannon(int, int) override { return nullptr; }
    float GetCannonDifficultyAddition(int, int) const override { return 0.0f; }
  };

  // The bridge is a scene object: made in `scenes`, left asleep.
  void BindTo(engine::di::Container& c, engine::SceneManager& scenes,
              battle::GameController& simulation) {
    engine::GameObject& go = scenes.CreateGameObject("GameControllerBridge");
    go.SetActive(false);
    c.BindInstance<battle::GameControllerBridge>(
        go.AddComponent<battle::GameControllerBridge>(simulation, world, &camera, &events));
    c.BindInstance<foundation::GeneralSettings>(quality);
    c.BindInstance<battle::NameTagSettings>(nameTags);
    c.BindInstance<game::ICameraManager>(camera);
    c.BindInstance<game::IGameEventsDispatcher>(events);
    c.BindInstance<foundation::AssetLoader>(assets);
    c.BindInstance<battle::IOpponentCrowd>(crowd);
    c.BindInstance<ICannonManager>(cannons);
  }

  engine::physics::PhysicsWorld world;
  foundation::GeneralSettings quality;
  battle::NameTagSettings nameTags;
  StillCamera camera;
  game::GameEventsDispatcher events;
  foundation::AssetLoader assets{"assets"};
  NoCrowd crowd;
  NoCannons cannons;
};

class GenerationFixture : public ::testing::Test {
 protected:
  GenerationFixture() {
    engine::log::SetConsoleEnabled(false);
    assets["P"] = TestPlatform();
    assets["Rival"] = nlohmann::json::parse(R"({"name": "Rival", "components": [
        {"type": "GeoCircleTrigger", "Radius": 2, "CanInteractWithAlly": true},
        {"type": "ObstacleBridge", "IsTargetOpti": true}, {"type": "DioramaObstacle"}]})");
    assets["Plain"] = TestChunk(nlohmann::json::array());
    movement = std::make_unique<battle::MovementController>(loop.GetTime());
    simulation = std::make_unique<battle::GameController>(*movement, loop.GetTime());
    container.BindInstance<engine::SceneManager>(loop.Scenes());
    container.BindInstance<engine::Time>(loop.GetTime());
    container.BindInstance<battle::GameController>(*simulation);
    container.BindInstance<foundation::IRandomSource>(random);
    container.BindInstance<game::IProgressionManager>(progression);
    container.BindInstance<LevelTemplates>(std::make_unique<LevelTemplates>(
        [this](const std::string& name) -> std::optional<nlohmann::json> {
          auto it = assets.find(name);
          if (it == assets.end()) {
            engine::log::Error("test asset '{}' is missing", name);
            return std::nullopt;
          }
          return it->second;
        },
        &registrars));
    settings.m_StepBaseOffset = 2.0f;
    settings.m_AngleMinMax = {80.0f, 100.0f};
  }

  // For tests that build chunks whose components need the whole game scene.
  void BindBattleScene() { battleScene.BindTo(container, loop.Scenes(), *simulation); }

  LevelGenerator& MakeGenerator() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("LevelGenerator");
    LevelGenerator& generator = go.AddComponent<LevelGenerator>();
    container.InjectGameObject(go);
    generator.SetSettings(settings);
    return generator;
  }

  std::map<std::string, nlohmann::json> assets;
  // The simulation the chunks' bridges register with, as the game scene binds it: it outlives
  // the scene, whose bridges unregister as they go.
  std::unique_ptr<battle::MovementController> movement;
  std::unique_ptr<battle::GameController> simulation;
  BattleSceneServices battleScene;
  engine::FrameLoop loop;
  engine::di::Container container;
  ScriptedRandom random;
  ::test_support::FakeProgression progression{3};
  LevelGeneratorSettings settings;
  // As the game composes them: the rival base is the base building's own.
  LevelComponentRegistrars registrars{{battle::RegisterOpponentComponents,
                                       battle::RegisterTriggerComponents,
                                       home::RegisterRivalBaseComponents}};
};

}  // namespace level::test_support
