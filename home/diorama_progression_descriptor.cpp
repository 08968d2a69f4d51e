/*
 * Turns the authored JSON into a list of bases and then into the runtime configuration, mending
 * bad entries on the way rather than refusing the asset. Load fetches the asset and hands it to
 * FromJson, which builds each step through ReadStep; GenerateConfiguration later copies the costs
 * out. Mended entries keep their place, so a position in the JSON array stays the base or segment
 * index. The coin bonus tiers at the end are read separately, and there a bad entry is dropped
 * instead.
 */
#include "home/diorama_progression_descriptor.h"

#include <cmath>
#include <cstdint>
#include <exception>

#include "engine/json/json.h"
#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"

namespace home {
namespace {

std::string ReadString(const nlohmann::json& object, const char* key) {
  if (!object.is_object()) return {};
  auto it = object.find(key);
  if (it == object.end() || !it->is_string()) return {};
  return it->get<std::string>();
}

// Returns a step with at least one segment and no cost below 1, whatever the JSON holds. For costs
// [20, 0, 40] the result is [20, 1, 40], with segment 1 named in the log.
DioramaProgressionStep ReadStep(const nlohmann::json& json, const std::string& where) {
  DioramaProgressionStep step;
  if (!json.is_object()) {
    engine::log::Error("{}: a step is not an object; it gets one segment of cost 1", where);
    step.m_SegmentsResources = {1};
    return step;
  }
  // Stays null when the cost object or its list is missing or has the wrong type; that case and an
  // empty list both end in the single segment of cost 1 below.
  const nlohmann::json* costs = nullptr;
  if (auto cost = json.find("m_ResourceCost"); cost != json.end() && cost->is_object()) {
    if (auto list = cost->find("m_SegmentsResources"); list != cost->end() && list->is_array()) {
      costs = &*list;
    }
  }
  if (costs) {
    for (const nlohmann::json& c : *costs) {
      std::optional<int> value = engine::json::FitInteger<int>(c);
      if (!value || *value < 1) {
        engine::log::Error("{}: segment {} costs {}; a segment costs at least 1, so it costs 1",
                           where, step.m_SegmentsResources.size(), engine::json::Dump(c));
        // Replaced rather than skipped, so later segments keep their index and the list size used
        // in the log is the position of the entry being read.
        value = 1;
      }
      step.m_SegmentsResources.push_back(*value);
    }
  }
  if (step.m_SegmentsResources.empty()) {
    engine::log::Error("{}: the base has no segment costs; it gets one segment of cost 1", where);
    step.m_SegmentsResources = {1};
  }
  // The look is optional: missing or mistyped strings stay empty and nothing is logged for them
  // here.
  if (auto data = json.find("m_DioramaData"); data != json.end() && data->is_object()) {
    step.m_DioramaData.m_DioramaName = ReadString(*data, "m_DioramaName");
    step.m_DioramaData.m_DioramaPrefabLink = ReadString(*data, "m_DioramaPrefabLink");
    if (auto m = data->find("m_DioramaMaterials"); m != data->end() && m->is_object()) {
      step.m_DioramaData.m_DioramaMaterials.m_ActiveMaterial = ReadString(*m, "m_ActiveMaterial");
      step.m_DioramaData.m_DioramaMaterials.m_FlatMaterial = ReadString(*m, "m_FlatMaterial");
      step.m_DioramaData.m_DioramaMaterials.m_DioramaZoningData =
          ReadString(*m, "m_DioramaZoningData");
    }
  }
  step.m_ColorVariation = engine::json::ReadInt(json, "m_ColorVariation", 0, where);
  return step;
}

DioramaConfiguration MakeConfiguration(const DioramaProgressionStep& step) {
  DioramaConfiguration configuration;
  configuration.m_Segments.reserve(step.m_SegmentsResources.size());
  for (int cost : step.m_SegmentsResources) configuration.m_Segments.push_back({cost});
  return configuration;
}

}  // namespace

// Gives no descriptor only when the root is not an object. A missing or mistyped step list gives
// zero bases without a log, and a missing coming-soon step keeps the member's default of one
// segment of cost 1.
std::optional<DioramaProgressionDescriptor> DioramaProgressionDescriptor::FromJson(
    const nlohmann::json& json, const std::string& assetName) {
  if (!json.is_object()) {
    engine::log::Error("{}: the base descriptor is not an object", assetName);
    return std::nullopt;
  }
  DioramaProgressionDescriptor descriptor;
  if (auto steps = json.find("m_DioramaProgressionStep"); steps != json.end() && steps->is_array()) {
    for (std::size_t i = 0; i < steps->size(); ++i) {
      descriptor.m_DioramaProgressionStep.push_back(
          ReadStep((*steps)[i], assetName + " base " + std::to_string(i)));
    }
  }
  if (auto soon = json.find("m_ComingSoonDioramaProgressionStep"); soon != json.end()) {
    descriptor.m_ComingSoonDioramaProgressionStep = ReadStep(*soon, assetName + " coming soon");
  } else {
    engine::log::Error("{}: no coming-soon base; it gets one segment of cost 1", assetName);
  }
  descriptor.m_TotalNumberDiorama = engine::json::ReadInt(json, "m_TotalNumberDiorama", 100, assetName);
  if (auto flag = json.find("m_IsNumberDioramaProgression"); flag != json.end() && flag->is_boolean()) {
    descriptor.m_IsNumberDioramaProgression = flag->get<bool>();
  }
  return descriptor;
}

DioramaProgressionDescriptor DioramaProgressionDescriptor::Load(
    const foundation::AssetLoader& assets, const std::string& assetName) {
  if (std::optional<nlohmann::json> json = assets.Load(assetName)) {
    if (std::optional<DioramaProgressionDescriptor> d = FromJson(*json, assetName)) return *d;
  }
  engine::log::Error("{}: no base descriptor; every base is a coming-soon base", assetName);
  return DioramaProgressionDescriptor{};
}

// With 3 steps, index 2 is the last authored base, and 3 or more gives the coming-soon data
// without a log. The reference points into this descriptor, so it must not outlive it or a change
// to the step list.
const DioramaData& DioramaProgressionDescriptor::GetDioramaData(int dioramaIndex) const {
  if (dioramaIndex < 0) {
    engine::log::Error("Base data asked for base {}", dioramaIndex);
    return ComingSoonDioramaData();
  }
  if (dioramaIndex >= DioramaCount()) return ComingSoonDioramaData();
  return m_DioramaProgressionStep[static_cast<std::size_t>(dioramaIndex)].m_DioramaData;
}

// Unlike GetDioramaData, an index past the list counts as an error here, and the coming-soon
// step's own variation is not used.
int DioramaProgressionDescriptor::GetDioramaColorVariation(int dioramaIndex) const {
  if (dioramaIndex < 0 || dioramaIndex >= DioramaCount()) {
    engine::log::Error("Colour variation asked for base {} of {}", dioramaIndex, DioramaCount());
    return 0;
  }
  return m_DioramaProgressionStep[static_cast<std::size_t>(dioramaIndex)].m_ColorVariation;
}

DioramaProgressionConfiguration DioramaProgressionDescriptor::GenerateConfiguration() const {
  DioramaProgressionConfiguration configuration;
  configuration.m_DioramaConfigurations.reserve(m_DioramaProgressionStep.size());
  for (const DioramaProgressionStep& step : m_DioramaProgressionStep) {
    configuration.m_DioramaConfigurations.push_back(MakeConfiguration(step));
  }
  // Kept apart from the list, so the list length stays equal to DioramaCount().
  configuration.m_ComingSoonDioramaConfiguration =
      MakeConfiguration(m_ComingSoonDioramaProgressionStep);
  return configuration;
}

// Keeps the tiers in strictly rising order of first base by comparing each with the last one kept.
// First bases 1, 10, 5, 20 leave 1, 10, 20, and a repeated 10 would be dropped too.
DioramaBonusCoinsConfig DioramaBonusCoinsConfig::FromJson(const nlohmann::json& json,
                                                          const std::string& assetName) {
  DioramaBonusCoinsConfig config;
  auto tiers = json.is_object() ? json.find("m_ConfigTiers") : json.end();
  if (!json.is_object() || tiers == json.end() || !tiers->is_array()) {
    engine::log::Error("{}: no bonus tiers; the multiplier is 1", assetName);
    return config;
  }
  for (const nlohmann::json& t : *tiers) {
    ConfigTier tier;
    tier.m_FirstDiorama = engine::json::ReadInt(t, "m_FirstDiorama", 1, assetName);
    auto m = t.is_object() ? t.find("m_FirstMultiplier") : t.end();
    // The multiplier has no default: a tier without a finite number is dropped whole, while a
    // missing first base falls back to 1.
    if (!t.is_object() || m == t.end() || !m->is_number() ||
        !std::isfinite(m->get<double>())) {
      engine::log::Error("{}: a tier without a multiplier is dropped: {}", assetName,
                         engine::json::Dump(t));
      continue;
    }
    tier.m_FirstMultiplier = m->get<float>();
    if (!config.m_ConfigTiers.empty() &&
        tier.m_FirstDiorama <= config.m_ConfigTiers.back().m_FirstDiorama) {
      engine::log::Error("{}: the tier from base {} does not follow the tier from base {}; it is "
                         "dropped",
                         assetName, tier.m_FirstDiorama, config.m_ConfigTiers.back().m_FirstDiorama);
      continue;
    }
    config.m_ConfigTiers.push_back(tier);
  }
  return config;
}

}  // namespace home
