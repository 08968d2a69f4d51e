#pragma once
// Picks a graphics quality level at start (from the device's hardware when the remote
// configuration asks for it, else level 0) and applies that level's row of settings to the
// global settings, the physics solver, the target frame rate and vertical sync.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/settings/general_settings.h"

namespace foundation {

class IRemoteConfigReader;

// The engine's quality knobs as the adapter sets them.
struct EngineQualitySettings {
  int qualityLevel = 0;
  int qualityLevelCount = 4;
  bool applyExpensiveChanges = false;
  int solverIterations = 6;
  int targetFrameRate = -1;
  int vSyncCount = 1;
};

// What the device reports about its hardware.
struct DeviceInfo {
  int systemMemorySize = 0;  // MB
  int processorCount = 0;
  int processorFrequency = 0;  // MHz
  int graphicsMemorySize = 0;  // MB
  bool graphicsMultiThreaded = false;
  int graphicsShaderLevel = 0;
};

struct CPUThreshold {
  int ram = 0;
  int processorCount = 0;
  int frequency = 0;
};

struct GPUThreshold {
  int ram = 0;
  bool isMultiThreaded = false;
  int shaderLevel = 0;
};

struct AutoQualityData {
  std::vector<CPUThreshold> cpuThresholds{{1200, 2, 1400}, {2500, 4, 1700}, {4000, 8, 1900}};
  std::vector<GPUThreshold> gpuThresholds{{1200, false, 40}, {2500, true, 45}, {4000, true, 50}};
  bool updateFarclip = false;
  std::vector<float> farclipDistances{0, 0, 0, 0};
  bool updateQualitySettings = true;
  bool useRefreshLoop = true;
  int refreshSpanMilliseconds = 2000;
  int countBeforeAction = 3;
  int fpsLowerThreshold = 20;
  int fpsUpperThreshold = 60;

  // The defaults, overridden by the fields of the "AutoQualityData" text resource when it is
  // given and not empty (a text that does not parse is logged and the defaults stay).
  static AutoQualityData FromResource(std::string_view text);
  // n - rank: the strongest devices get 0, devices meeting no threshold get n.
  int QualityLevelFor(const DeviceInfo& device) const;
};

class AutoQuality {
 public:
  AutoQuality(EngineQualitySettings& engine, DeviceInfo device, AutoQualityData data = {})
      : data(std::move(data)), m_Engine(engine), m_Device(device) {}

  int QualityLevel() const { return m_QualityLevel; }
  // Clamped to the engine's levels; a change is logged.
  void SetQualityLevel(int level);
  void AssessQuality() { SetQualityLevel(data.QualityLevelFor(m_Device)); }

  AutoQualityData data;

 private:
  EngineQualitySettings& m_Engine;
  DeviceInfo m_Device;
  int m_QualityLevel = 0;
};

class PerformanceAdapter {
 public:
  struct Settings {
    int m_QualityLevel = 0;
    float m_BudgetMultiplier = 1.0f;
    int m_SolverIterations = 4;
    float m_ShootMultiplier = 1.0f;
    float ShootMultiplierScoreMultiplier = 1.0f;
    bool Zoning = false;
    bool GameplayParticles = false;
    int TargetFps = 0;
    int VsyncCount = 0;
  };

  // The rows of the "PerformanceAdapterSettings" resource ({"m_Settings": [row, ...]}, each
  // field optional with the defaults above). A text that does not parse is logged and gives no
  // rows, so that only the quality level is applied.
  static std::vector<Settings> SettingsFromResource(std::string_view text);

  PerformanceAdapter(GeneralSettings& generalSettings, EngineQualitySettings& engine,
                     const IRemoteConfigReader& remoteConfig, DeviceInfo device,
                     std::vector<Settings> settings, AutoQualityData autoQualityData = {});

  // Once, when the adapter is created: assess and apply the quality.
  void Initialize() { ApplyAutoQuality(); }
  void ApplyAutoQuality();
  void ApplySettings(int qualityLevel);

  AutoQuality& GetAutoQuality() { return m_AutoQuality; }
  int m_EditorForcedQuality = -1;

 private:
  GeneralSettings& m_GeneralSettings;
  EngineQualitySettings& m_Engine;
  const IRemoteConfigReader& m_RemoteConfig;
  std::vector<Settings> m_Settings;
  AutoQuality m_AutoQuality;
};

}  // namespace foundation
