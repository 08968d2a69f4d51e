/*
 * Parses the threshold and settings resources, ranks the device's hardware and copies the matching
 * row into the shared engine and general settings. ApplyAutoQuality drives this: AutoQuality turns
 * the rank into a level, and ApplySettings looks up the row for that level. Lower levels belong to
 * stronger devices. Both parsers log a failure and return a fallback instead of passing the
 * exception on.
 */
#include "foundation/settings/performance_adapter.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"
#include "foundation/config/remote_config_items.h"

namespace foundation {

// Only the two threshold lists are taken from the text; the other fields keep their defaults.
AutoQualityData AutoQualityData::FromResource(std::string_view text) {
  AutoQualityData data;
  if (text.empty()) return data;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    if (j.contains("cpuThresholds")) {
      // Clearing first makes the given list replace the default entries instead of being appended
      // to them.
      data.cpuThresholds.clear();
      for (const auto& t : j.at("cpuThresholds")) {
        data.cpuThresholds.push_back(
            CPUThreshold{t.value("ram", 0), t.value("processorCount", 0), t.value("frequency", 0)});
      }
    }
    if (j.contains("gpuThresholds")) {
      data.gpuThresholds.clear();
      for (const auto& t : j.at("gpuThresholds")) {
        data.gpuThresholds.push_back(GPUThreshold{
            t.value("ram", 0), t.value("isMultiThreaded", false), t.value("shaderLevel", 0)});
      }
    }
  } catch (const std::exception& e) {
    engine::log::Error("AutoQualityData does not parse, the defaults are used: {}", e.what());
    // A fresh object is returned because data may already hold some of the thresholds read before
    // the failure.
    return AutoQualityData{};
  }
  return data;
}

std::vector<PerformanceAdapter::Settings> PerformanceAdapter::SettingsFromResource(
    std::string_view text) {
  std::vector<Settings> rows;
  if (text.empty()) return rows;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    // A missing "m_Settings" key makes at() throw, so it ends in the handler below just like
    // malformed text.
    for (const auto& r : j.at("m_Settings")) {
      Settings s;
      // Passing the field's own value as the fallback keeps the struct's default when the key is
      // absent; a value of an incompatible type throws.
      s.m_QualityLevel = r.value("m_QualityLevel", s.m_QualityLevel);
      s.m_BudgetMultiplier = r.value("m_BudgetMultiplier", s.m_BudgetMultiplier);
      s.m_SolverIterations = r.value("m_SolverIterations", s.m_SolverIterations);
      s.m_ShootMultiplier = r.value("m_ShootMultiplier", s.m_ShootMultiplier);
      s.ShootMultiplierScoreMultiplier =
          r.value("ShootMultiplierScoreMultiplier", s.ShootMultiplierScoreMultiplier);
      s.Zoning = r.value("Zoning", s.Zoning);
      s.GameplayParticles = r.value("GameplayParticles", s.GameplayParticles);
      s.TargetFps = r.value("TargetFps", s.TargetFps);
      s.VsyncCount = r.value("VsyncCount", s.VsyncCount);
      rows.push_back(s);
    }
  } catch (const std::exception& e) {
    engine::log::Error("PerformanceAdapterSettings does not parse, no quality rows are applied: {}",
                       e.what());
    // Rows read before the failing one are dropped as well.
    return {};
  }
  return rows;
}

// Searches from the strongest threshold pair down and stops at the first one met. With the default
// lists n is 3: a device with 3000 MB, 4 processors at 1800 MHz, 2600 MB of graphics memory,
// multi-threading and shader level 45 fails index 2 on memory and meets index 1, so rank is 2 and
// the level is 1.
int AutoQualityData::QualityLevelFor(const DeviceInfo& d) const {
  // Thresholds are paired by index, so surplus entries of the longer list are ignored; if either
  // list is empty the result is 0.
  const int n = static_cast<int>(std::min(cpuThresholds.size(), gpuThresholds.size()));
  int rank = 0;
  for (int i = n - 1; i >= 0; --i) {
    const CPUThreshold& c = cpuThresholds[static_cast<std::size_t>(i)];
    const GPUThreshold& g = gpuThresholds[static_cast<std::size_t>(i)];
    const bool cpu = d.systemMemorySize >= c.ram && d.processorCount >= c.processorCount &&
                     d.processorFrequency >= c.frequency;
    // The threading flag must match exactly, while the numbers around it are minimums.
    const bool gpu = d.graphicsMemorySize >= g.ram &&
                     d.graphicsMultiThreaded == g.isMultiThreaded &&
                     d.graphicsShaderLevel >= g.shaderLevel;
    if (cpu && gpu) {
      rank = i + 1;
      break;
    }
  }
  return n - rank;
}

void AutoQuality::SetQualityLevel(int level) {
  if (level == m_QualityLevel) return;
  // With four levels the range is 0 to 3, so 5 becomes 3. The inner max keeps the upper bound from
  // dropping below 0 when the count is 0, since std::clamp requires ordered bounds.
  m_QualityLevel = std::clamp(level, 0, std::max(0, m_Engine.qualityLevelCount - 1));
  engine::log::Info("quality changed to {}", m_QualityLevel);
}

PerformanceAdapter::PerformanceAdapter(GeneralSettings& generalSettings,
                                       EngineQualitySettings& engine,
                                       const IRemoteConfigReader& remoteConfig, DeviceInfo device,
                                       std::vector<Settings> settings,
                                       AutoQualityData autoQualityData)
    : m_GeneralSettings(generalSettings),
      m_Engine(engine),
      m_RemoteConfig(remoteConfig),
      m_Settings(std::move(settings)),
      m_AutoQuality(engine, device, std::move(autoQualityData)) {}

void PerformanceAdapter::ApplyAutoQuality() {
  if (m_RemoteConfig.GetItemOrDefault<RemoteConfig>().useAutoQuality) {
    m_AutoQuality.AssessQuality();
    // The level is read back from AutoQuality because it may have been clamped.
    ApplySettings(m_AutoQuality.QualityLevel());
  } else {
    ApplySettings(0);
  }
}

void PerformanceAdapter::ApplySettings(int qualityLevel) {
  m_Engine.qualityLevel = qualityLevel;
  m_Engine.applyExpensiveChanges = true;
  auto it = std::find_if(m_Settings.begin(), m_Settings.end(),
                         [&](const Settings& s) { return s.m_QualityLevel == qualityLevel; });
  // Without a row for this level, the solver, frame rate, sync and gameplay values stay as they
  // were; with duplicate rows the first one wins.
  if (it == m_Settings.end()) return;
  m_Engine.solverIterations = it->m_SolverIterations;
  m_GeneralSettings.ShootMultiplier = it->m_ShootMultiplier;
  m_GeneralSettings.ShootMultiplierScoreMultiplier = it->ShootMultiplierScoreMultiplier;
  m_GeneralSettings.IsZoningEnabled = it->Zoning;
  m_Engine.targetFrameRate = it->TargetFps;
  m_Engine.vSyncCount = it->VsyncCount;
  m_GeneralSettings.GameplayParticles = it->GameplayParticles;
}

}  // namespace foundation
