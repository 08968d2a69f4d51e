#pragma once
// Remote item: which effects a crossing of the player's line plays. Both off by default.

#include <nlohmann/json.hpp>

namespace battle {

struct PlayerDeathConfiguration {
  static constexpr const char* kItemName = "PlayerDeathConfiguration";
  bool IsExplosionEnabled = false;
  bool IsCameraFocusEnabled = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(PlayerDeathConfiguration, IsExplosionEnabled,
                                              IsCameraFocusEnabled)
};

}  // namespace battle
