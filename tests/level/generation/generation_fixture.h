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

#include "battle/opponents/opponent_components.h"
#include "battle/triggers/trigger_components.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "foundation/utils/random_source.h"
#include "game/progress/i_progression_manager.h"
#include "home/rival_base_placement.h"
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
    chunk["children"].push_back({{"name", "O" + std::to_string(i++)},
                                 {"position", {o[0], 0, o[1]}},
                                 {"euler", {0, o[2], 0}},
                                 {"components", {{{"type", "Opponent"}, {"m_Team", 1}}}}});
  }
  return chunk;
}

class GenerationFixture : public ::testing::Test {
 protected:
  GenerationFixture() {
    engine::log::SetConsoleEnabled(false);
    assets["P"] = TestPlatform();
    assets["Rival"] = nlohmann::json::parse(R"({"name": "Rival", "components": [
        {"type": "GeoCircleTrigger", "Radius": 2, "CanInteractWithAlly": true},
        {"type": "ObstacleBridge", "IsTargetOpti": true}, {"type": "DioramaObstacle"}]})");
    assets["Plain"] = TestChunk(nlohmann::json::array());
    container.BindInstance<engine::SceneManager>(loop.Scenes());
    container.BindInstance<engine::Time>(loop.GetTime());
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

  LevelGenerator& MakeGenerator() {
    engine::GameObject& go = loop.Scenes().CreateGameObject("LevelGenerator");
    LevelGenerator& generator = go.AddComponent<LevelGenerator>();
    container.InjectGameObject(go);
    generator.SetSettings(settings);
    return generator;
  }

  std::map<std::string, nlohmann::json> assets;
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
