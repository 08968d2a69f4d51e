#pragma once
// Super gates: when a level is generated, some chunks get some of their gates' multipliers
// raised and shown as super gates. A chunk may be enhanced only once the start cooldown has
// passed and then at least m_ChunksCooldown chunks after the last enhanced one; every eligible
// chunk that is not enhanced raises the next one's chance by m_AntiBadLuckChanceAddition. The
// gate power-up uses the same controller with its own data to make power-up gates.
//
//   GateMultiplierData data = GateMultiplierData::FromJson(assetJson, "GateMultiplierData");
//   EnhancedMultiplierController controller(random);
//   controller.Init(data);
//   for (auto& chunk : generator.LevelChunks()) controller.TryEnhanceChunk(*chunk);

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "level/lane/gate.h"

namespace foundation {
class AssetLoader;
class IRandomSource;
}  // namespace foundation

namespace level {

class LevelChunk;
class LevelGenerator;

struct GateMultiplierData {
  static constexpr const char* kDefaultAsset = "GateMultiplierData";

  float m_SpawnChance = 0.0f;
  float m_AntiBadLuckChanceAddition = 0.0f;
  int m_ChunksCooldown = 0;
  int m_StartChunksCooldown = 0;
  float m_MinMaxMultiplier[2] = {1.0f, 1.0f};
  float m_MinMaxFinalMultiplier[2] = {0.0f, 0.0f};
  // -1: every gate of the chunk.
  int m_AffectedGates = -1;

  // The asset's fields over the defaults. A field of the wrong kind, a negative cooldown or a
  // range given as anything but two finite numbers with the first not above the second is a
  // logged error and nullopt: a broken asset makes no super gates rather than odd ones.
  static std::optional<GateMultiplierData> FromJson(const nlohmann::json& json,
                                                    const std::string& assetName);
};

class EnhancedMultiplierController {
 public:
  explicit EnhancedMultiplierController(foundation::IRandomSource& random) : m_Random(random) {}

  void Init(const GateMultiplierData& data);
  // Counts the chunk and enhances it with type Super when it is eligible and the roll succeeds;
  // true when it was enhanced.
  bool TryEnhanceChunk(LevelChunk& chunk);
  // Raises the chunk's gates (all, or m_AffectedGates of them picked at random) and marks them.
  void EnhanceChunk(LevelChunk& chunk, GateVisualType type);

  int ChunkCountSinceEnhancement() const { return m_ChunkCountSinceEnhancement; }
  const GateMultiplierData& Data() const { return m_GateMultiplierData; }

 private:
  float RandomRange(float min, float max);

  foundation::IRandomSource& m_Random;
  GateMultiplierData m_GateMultiplierData;
  std::vector<Gate*> m_Gates;
  int m_ChunkCountSinceEnhancement = 0;
};

// The scene's super-gate roll: every level the generator builds goes through its controller,
// chunk by chunk, so the cooldown carries over from one level to the next.
// Authored fields: "m_Enhance" (true) and "m_GateMultiplierData" (an asset name).
class GateEnhancer : public engine::Component {
 public:
  void Load(const nlohmann::json& data) override;
  void Inject(engine::di::Container& container) override;
  void Awake() override;
  void OnDestroy() override;

  bool m_Enhance = true;
  EnhancedMultiplierController* Controller() const { return m_EnhancedMultiplierController.get(); }
  void OnLevelGenerated(LevelGenerator& generator);

 private:
  std::string m_GateMultiplierDataAsset = GateMultiplierData::kDefaultAsset;
  const foundation::AssetLoader* m_Assets = nullptr;
  foundation::IRandomSource* m_Random = nullptr;
  // Held by handle: the scene may destroy the generator first.
  engine::Handle<LevelGenerator> m_Generator;
  std::unique_ptr<EnhancedMultiplierController> m_EnhancedMultiplierController;
  engine::EventToken m_GeneratedToken = 0;
  bool m_IsInitialized = false;
};

}  // namespace level
