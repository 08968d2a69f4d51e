/*
 * Turns gates of freshly generated chunks into stronger, specially marked ones. GateEnhancer loads
 * the data asset in Awake, builds the controller from it and subscribes to the generator; each
 * generated level is then passed chunk by chunk to TryEnhanceChunk. That method keeps the cooldown
 * count and rolls the chance, and EnhanceChunk does the raising. The count lives in the controller
 * and depends on chunk order, so Init must come before the first chunk and chunks must be offered
 * in level order.
 */
#include "level/lane/gate_enhancement.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/scene/scene_manager.h"
#include "foundation/config/asset_loader.h"
#include "foundation/utils/list_extensions.h"
#include "foundation/utils/random_source.h"
#include "level/generation/authored_fields.h"
#include "level/generation/level_chunk.h"
#include "level/generation/level_design_chunk.h"
#include "level/generation/level_generator.h"

namespace level {

namespace {

// An absent key is a success that leaves the default in place. The output is written after both
// checks, so a refused range never leaves it half changed. Equal ends pass, which gives a fixed
// value.
bool ReadRange(const nlohmann::json& json, const char* key, float (&out)[2],
               const std::string& asset) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  if (!it->is_array() || it->size() != 2 || !(*it)[0].is_number() || !(*it)[1].is_number()) {
    engine::log::Error("{}: {} must be two numbers", asset, key);
    return false;
  }
  const float a = (*it)[0].get<float>();
  const float b = (*it)[1].get<float>();
  if (!std::isfinite(a) || !std::isfinite(b) || a > b) {
    engine::log::Error("{}: {} [{}, {}] is not a range", asset, key, a, b);
    return false;
  }
  out[0] = a;
  out[1] = b;
  return true;
}

template <class T>
bool ReadNumber(const nlohmann::json& json, const char* key, T& out, const std::string& asset) {
  auto it = json.find(key);
  if (it == json.end()) return true;
  // Integer fields refuse a number written as 2.0, while float fields take 2 as well as 2.5.
  const bool ok = std::is_integral_v<T> ? it->is_number_integer() : it->is_number();
  if (!ok) {
    engine::log::Error("{}: {} has the wrong type", asset, key);
    return false;
  }
  out = it->get<T>();
  return true;
}

// A multiplier as the unsigned integer a gate shows: below 0 is 0, beyond the type its largest.
std::uint32_t ToMultiplier(float value) {
  // Written as a negation so that NaN also ends up as 0.
  if (!(value > 0.0f)) return 0;
  // This is the largest float below 2^32. Converting a float of 2^32 or more to 32 unsigned bits
  // is undefined, so the cast below is kept for smaller values; it drops the fraction, making 7.9
  // a 7.
  if (value >= 4294967040.0f) return std::numeric_limits<std::uint32_t>::max();
  return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<GateMultiplierData> GateMultiplierData::FromJson(const nlohmann::json& json,
                                                              const std::string& assetName) {
  if (!json.is_object()) {
    engine::log::Error("{}: the asset is not a JSON object", assetName);
    return std::nullopt;
  }
  GateMultiplierData d;
  // The chain stops at the first field that fails, so a broken asset logs one error. The partly
  // filled d is then discarded.
  bool ok = ReadNumber(json, "m_SpawnChance", d.m_SpawnChance, assetName) &&
            ReadNumber(json, "m_AntiBadLuckChanceAddition", d.m_AntiBadLuckChanceAddition,
                       assetName) &&
            ReadNumber(json, "m_ChunksCooldown", d.m_ChunksCooldown, assetName) &&
            ReadNumber(json, "m_StartChunksCooldown", d.m_StartChunksCooldown, assetName) &&
            ReadNumber(json, "m_AffectedGates", d.m_AffectedGates, assetName) &&
            ReadRange(json, "m_MinMaxMultiplier", d.m_MinMaxMultiplier, assetName) &&
            ReadRange(json, "m_MinMaxFinalMultiplier", d.m_MinMaxFinalMultiplier, assetName);
  // m_AffectedGates is left out of this check because a negative value there is meaningful: it
  // selects all gates.
  if (ok && (d.m_ChunksCooldown < 0 || d.m_StartChunksCooldown < 0)) {
    engine::log::Error("{}: cooldowns must not be negative", assetName);
    ok = false;
  }
  if (!ok) return std::nullopt;
  return d;
}

void EnhancedMultiplierController::Init(const GateMultiplierData& data) {
  m_GateMultiplierData = data;
  // Presets the count so that the first m_StartChunksCooldown chunks are passed over. With a
  // cooldown of 3 and a start cooldown of 1 the count begins at 2: the first chunk makes it 3 and
  // a is -1, the second makes it 4 and a is 0, which is eligible.
  m_ChunkCountSinceEnhancement = data.m_ChunksCooldown - data.m_StartChunksCooldown;
}

float EnhancedMultiplierController::RandomRange(float min, float max) {
  return min + (max - min) * static_cast<float>(m_Random.NextDouble());
}

bool EnhancedMultiplierController::TryEnhanceChunk(LevelChunk& chunk) {
  // Counted before any test, so a chunk that is tagged or has no design still advances the
  // cooldown and the chance of later ones.
  ++m_ChunkCountSinceEnhancement;
  // The number of chunks past the first one the cooldown allows; negative while the cooldown still
  // runs.
  const int a = m_ChunkCountSinceEnhancement - m_GateMultiplierData.m_ChunksCooldown - 1;
  LevelDesignChunk* ld = chunk.LDChunk();
  // Leaves before the random draw, so chunks that cannot be enhanced do not consume numbers from
  // the shared source.
  if (a < 0 || !ld || ld->ContainsTag(ELDChunkTags::NO_SUPERGATE_CHUNK)) return false;
  // With a spawn chance of 0.2 and an addition of 0.1, the fourth chunk after the cooldown has a =
  // 3 and a chance of 0.5.
  const float chance = m_GateMultiplierData.m_SpawnChance +
                       m_GateMultiplierData.m_AntiBadLuckChanceAddition * static_cast<float>(a);
  if (static_cast<float>(m_Random.NextDouble()) > chance) return false;
  EnhanceChunk(chunk, GateVisualType::Super);
  m_ChunkCountSinceEnhancement = 0;
  return true;
}

// Can be called directly to force an enhancement; the cooldown count is not touched here.
void EnhancedMultiplierController::EnhanceChunk(LevelChunk& chunk, GateVisualType type) {
  LevelDesignChunk* ld = chunk.LDChunk();
  if (!ld) return;
  // m_Gates is scratch space kept as a member to reuse its storage. It is emptied again at the end
  // so that no gate pointer is held between calls.
  m_Gates.clear();
  for (Effector* e : ld->m_Effectors) {
    if (auto* gate = dynamic_cast<Gate*>(e)) m_Gates.push_back(gate);
  }
  const int affected = m_GateMultiplierData.m_AffectedGates;
  // Shuffling and then taking the first n picks gates at random without repeating one. When all
  // gates are wanted the order does not matter, and no random numbers are spent.
  if (affected >= 0) foundation::Shuffle(&m_Gates, m_Random);
  const std::size_t n =
      affected < 0 ? m_Gates.size() : std::min(m_Gates.size(), static_cast<std::size_t>(affected));
  // The final range is clamped at 0 before the unsigned conversion: a designer range below 0
  // gives 0 rather than a wrapped-around huge multiplier.
  const float lo = std::max(0.0f, m_GateMultiplierData.m_MinMaxFinalMultiplier[0]);
  // std::clamp needs its lower bound not above its upper one. A range of [-5, -1] becomes [0, 0]
  // here.
  const float hi = std::max(lo, m_GateMultiplierData.m_MinMaxFinalMultiplier[1]);
  for (std::size_t i = 0; i < n; ++i) {
    Gate& gate = *m_Gates[i];
    // Drawn anew for each gate, so gates of one chunk can grow differently. An x5 gate with factor
    // 2.5 gives 12.5: a final range of [0, 100] shows x12, one of [0, 10] shows x10.
    const float factor = RandomRange(m_GateMultiplierData.m_MinMaxMultiplier[0],
                                     m_GateMultiplierData.m_MinMaxMultiplier[1]);
    const float raised = std::clamp(factor * static_cast<float>(gate.CurrentMultiplier()), lo, hi);
    gate.SetMultiplier(ToMultiplier(raised));
    // Marks are only added, so a gate that already carries the other mark keeps it; ResetToDefault
    // on the gate restores the authored ones.
    if (type == GateVisualType::PowerUp) {
      gate.SetPowerUpGate(true);
    } else if (type == GateVisualType::Super) {
      gate.SetSuperGate(true);
    }
  }
  m_Gates.clear();
}

void GateEnhancer::Load(const nlohmann::json& data) {
  detail::ReadAuthored(data, "m_Enhance", m_Enhance, *this, "GateEnhancer");
  detail::ReadAuthored(data, "m_GateMultiplierData", m_GateMultiplierDataAsset, *this,
                       "GateEnhancer");
}

void GateEnhancer::Inject(engine::di::Container& container) {
  m_Assets = container.TryResolve<foundation::AssetLoader>();
  m_Random = container.TryResolve<foundation::IRandomSource>();
  if (auto* g = container.TryResolve<LevelGenerator>()) m_Generator = g;
}

void GateEnhancer::Awake() {
  if (m_IsInitialized) return;
  // Set before the checks below, so an Awake that fails is not tried again.
  m_IsInitialized = true;
  if (!m_Random) {
    engine::log::Error("GateEnhancer on '{}': no random source; no super gates", Name());
    return;
  }
  std::optional<GateMultiplierData> data;
  if (m_Assets) {
    if (std::optional<nlohmann::json> json = m_Assets->Load(m_GateMultiplierDataAsset)) {
      data = GateMultiplierData::FromJson(*json, m_GateMultiplierDataAsset);
    }
  }
  if (!data) {
    engine::log::Error("GateEnhancer on '{}': gate multiplier data '{}' is not available; no "
                       "super gates",
                       Name(), m_GateMultiplierDataAsset);
    return;
  }
  // Created only once the data is good. After an earlier return it stays null, which
  // OnLevelGenerated takes as nothing to do.
  m_EnhancedMultiplierController = std::make_unique<EnhancedMultiplierController>(*m_Random);
  m_EnhancedMultiplierController->Init(*data);
  if (!m_Generator) m_Generator = Scenes().FindObjectOfType<LevelGenerator>();
  if (LevelGenerator* generator = m_Generator.Get()) {
    m_GeneratedToken =
        generator->onLevelGenerated.Add([this](LevelGenerator& g) { OnLevelGenerated(g); });
  }
}

void GateEnhancer::OnDestroy() {
  // The handler captures this and must not outlive the component; a zero token means Awake never
  // subscribed.
  if (LevelGenerator* generator = m_Generator.Get(); generator && m_GeneratedToken) {
    generator->onLevelGenerated.Remove(m_GeneratedToken);
  }
  m_GeneratedToken = 0;
}

void GateEnhancer::OnLevelGenerated(LevelGenerator& generator) {
  // m_Enhance is read at each generation, so it can be switched between levels. While it is off no
  // chunk is counted and the cooldown stands still.
  if (!m_Enhance || !m_EnhancedMultiplierController) return;
  // Only the chunks of this generation: objects kept from an earlier, longer level are not
  // part of it.
  const auto& chunks = generator.LevelChunks();
  // A negative chunk count is raised to 0 before the cast, which would otherwise turn it into a
  // huge size. With 8 chunks held and a count of 5, the first 5 are used.
  const std::size_t count = std::min(chunks.size(), static_cast<std::size_t>(std::max(0, generator.ChunkCount())));
  for (std::size_t i = 0; i < count; ++i) {
    if (chunks[i]) m_EnhancedMultiplierController->TryEnhanceChunk(*chunks[i]);
  }
}

}  // namespace level
