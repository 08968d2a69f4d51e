// The level's designer data as the game reads it from assets/: the first byte picks the reader
// (the generator's, level manager's, progression sequences', bonus and exotic levels', zonings',
// gate multipliers', cannons', the transporter's, the lanes' visuals, the opponents'), or a
// template: the rest of the input stands for a level-design chunk, or for the platform the
// authored chunks stand on, and a level is generated from it. A broken asset is logged and its
// fallback kept; nothing may throw out of a reader but the documented refusals.

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "battle/opponents/opponent_components.h"
#include "battle/opponents/opponent_data.h"
#include "battle/triggers/trigger_components.h"
#include "engine/di/container.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene_manager.h"
#include "engine/time/frame_loop.h"
#include "foundation/config/asset_loader.h"
#include "foundation/utils/random_source.h"
#include "fuzz_support.h"
#include "home/rival_base_placement.h"
#include "level/cannon/cannon.h"
#include "level/generation/level_generator.h"
#include "level/generation/level_templates.h"
#include "level/lane/gate_enhancement.h"
#include "level/lane/random_multiplier.h"
#include "level/level_datas.h"
#include "level/level_manager_config.h"
#include "level/progression/bonus_level_manager.h"
#include "level/progression/exotic_level_manager.h"
#include "level/transit/player_transporter.h"
#include "level/visual/shader_track.h"
#include "level/visual/material_renderer.h"
#include "level/visual/multiplier_visual_config.h"
#include "level/zoning/zoning.h"
#include "tests/support/fake_progression.h"

namespace {

using nlohmann::json;

// The authored assets the generated levels stand on (run from the project's folder).
const foundation::AssetLoader& Assets() {
  static const foundation::AssetLoader loader("assets");
  return loader;
}

foundation::StdRandomSource& Random() {
  static foundation::StdRandomSource random(7);
  return random;
}

// A level from the authored templates, with `name` standing for the fuzzed tree.
void Generate(const std::string& name, const json& tree, const std::vector<level::ChunkLink>& links) {
  engine::FrameLoop loop;
  engine::di::Container container;
  test_support::FakeProgression progression{3};
  const level::LevelComponentRegistrars registrars{
      {battle::RegisterOpponentComponents, battle::RegisterTriggerComponents,
       home::RegisterRivalBaseComponents}};
  container.BindInstance<engine::SceneManager>(loop.Scenes());
  container.BindInstance<engine::Time>(loop.GetTime());
  container.BindInstance<foundation::IRandomSource>(Random());
  container.BindInstance<game::IProgressionManager>(progression);
  container.BindInstance<level::LevelTemplates>(std::make_unique<level::LevelTemplates>(
      [&](const std::string& asset) -> std::optional<json> {
        if (asset == name) return tree;
        return Assets().Load(asset);
      },
      &registrars));
  engine::GameObject& go = loop.Scenes().CreateGameObject("LevelGenerator");
  level::LevelGenerator& generator = go.AddComponent<level::LevelGenerator>();
  container.InjectGameObject(go);
  if (std::optional<json> settings = Assets().Load("LevelGenerator")) {
    generator.SetSettings(level::LevelGeneratorSettings::FromJson(*settings));
  }
  generator.GenerateLevel(links, false);
  (void)generator.Path();
  generator.ResetState();
}

using Read = std::function<void(const json&)>;

const std::vector<Read>& Readers() {
  static const std::vector<Read> readers = {
      [](const json& j) { (void)level::LevelGeneratorSettings::FromJson(j); },
      [](const json& j) { (void)level::LevelManagerConfig::FromJson(j); },
      [](const json& j) {
        const auto exists = [](const std::string& chunk) { return Assets().Exists(chunk); };
        std::optional<level::LevelDatas> datas = level::LevelDatas::FromJson(j, "LevelDatas", exists);
        if (!datas) return;
        (void)datas->GetAllChunks();
        for (int index : {0, 1, 7, 1000}) {
          try {
            (void)datas->GetLevelChunks(index, nullptr, Random());
          } catch (const std::out_of_range&) {  // a mode that is none of the three
          }
        }
      },
      [](const json& j) {
        (void)level::BonusLevelConfiguration::FromJson(j).GenerateBonusLevel(Random());
      },
      [](const json& j) {
        std::optional<level::ZoningDataContainer> zonings = level::ZoningDataContainer::FromJson(j, "Zonings");
        if (!zonings) return;
        for (int lvl : {0, 1, 5, 99, 100000}) {
          (void)zonings->GetZoningData(lvl);
          (void)zonings->GetNextZoningData(lvl);
          (void)zonings->GetUnlockPercent(lvl);
          (void)zonings->GetCurrentZoningChangeRate(lvl);
        }
      },
      [](const json& j) {
        if (std::optional<level::GateMultiplierData> data = level::GateMultiplierData::FromJson(j, "GateMultiplierData")) {
          level::EnhancedMultiplierController controller(Random());
          controller.Init(*data);
        }
      },
      [](const json& j) {
        (void)level::RandomMultiplier::FromJson(j, "RandomMultiplier").SelectRandomMultiplier(Random());
      },
      [](const json& j) { (void)level::CannonConfigs::FromJson(j); },
      [](const json& j) { (void)level::PlayerTransporterSettings::FromJson(j); },
      [](const json& j) {
        if (std::optional<level::ShaderTrack> track = level::ShaderTrack::FromJson(j, "ShaderTrack")) {
          engine::FrameLoop loop;
          auto& renderer = loop.Scenes().CreateGameObject("Lamp").AddComponent<level::MaterialRenderer>();
          for (double t : {0.0, 0.5, 3.0, 1e9}) track->Evaluate(t, &renderer);
        }
      },
      [](const json& j) {
        const level::MultiplierVisualConfig config = level::MultiplierVisualConfig::FromJson(j, "MultiplierVisual");
        for (float m : {-1.0f, 0.0f, 2.0f, 1e9f}) (void)config.GetVisualData(m);
      },
      [](const json& j) { (void)battle::OpponentDataCollection::FromJson(j, "OpponentDataCollection"); },
      [](const json& j) {
        test_support::FakeProgression progression{5};
        level::ExoticLevelManager exotic(progression, 3, {});
        exotic.LoadSettings(j);
        for (int lvl : {0, 2, 5, 1000}) (void)exotic.IsExoticLevel(lvl);
        (void)exotic.GetExoticLevelDesignChunks();
      },
      // A chunk of its own followed by an authored one.
      [](const json& j) { Generate("LD_Fuzz", j, {{"LD_Fuzz"}, {"LD_Plain_01"}}); },
      // The platform under an authored chunk.
      [](const json& j) { Generate("Platform_Lane_40", j, {{"LD_Plain_01"}, {"LD_Plain_01"}}); },
  };
  return readers;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  if (size == 0) return 0;
  const Read& read = Readers()[data[0] % Readers().size()];
  const json j = json::parse(test_support::AsText(data + 1, size - 1), nullptr, false);
  if (j.is_discarded()) return 0;
  read(j);
  return 0;
}
