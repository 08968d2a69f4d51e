#pragma once
// Remote-configuration items the foundation reads through IRemoteConfigReader, with their
// coded defaults.

#include <nlohmann/json.hpp>

namespace foundation {

// The general item.
struct RemoteConfig {
  static constexpr const char* kItemName = "RemoteConfig";
  bool useAutoQuality = false;
  bool disableBanner = false;
  bool audioEnabled = false;
  bool ZombieUnits = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(RemoteConfig, useAutoQuality, disableBanner,
                                              audioEnabled, ZombieUnits)
};

struct HapticConfiguration {
  static constexpr const char* kItemName = "HapticConfiguration";
  bool IsVibrationAllowed = true;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(HapticConfiguration, IsVibrationAllowed)
};

}  // namespace foundation
