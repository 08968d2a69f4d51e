#pragma once
// The end-of-level coin multiplier that the player's base gives, and the remote switch between
// its two tier assets. The base installer binds the chosen tiers; the level's coin reward reads
// them with the player's base number (index + 1).

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace home {

// The end-of-level coin multiplier by base number (index + 1): tiers in increasing first base,
// interpolated linearly between two tiers, the first tier's value before it and the last one's
// past it.
//
// Asset: {"m_ConfigTiers": [{"m_FirstDiorama": 1, "m_FirstMultiplier": 1.0}, ...]}. A tier whose
// first base is not above the previous tier's would make the interpolation divide by zero: it is
// dropped (logged) when the asset loads.
struct DioramaBonusCoinsConfig {
  static constexpr const char* kAssetName = "DioramaBonusCoinsConfig";
  static constexpr const char* kOnePercentAssetName = "DioramaBonusCoinsConfig_OnePercent";

  struct ConfigTier {
    int m_FirstDiorama = 1;
    float m_FirstMultiplier = 1.0f;
  };
  std::vector<ConfigTier> m_ConfigTiers;

  static DioramaBonusCoinsConfig FromJson(const nlohmann::json& json, const std::string& assetName);
  // No tiers: multiplier 1.
  float GetMultiplier(int dioramaNumber) const {
    if (m_ConfigTiers.empty()) return 1.0f;
    if (dioramaNumber <= m_ConfigTiers.front().m_FirstDiorama) {
      return m_ConfigTiers.front().m_FirstMultiplier;
    }
    for (std::size_t i = 0; i + 1 < m_ConfigTiers.size(); ++i) {
      const ConfigTier& a = m_ConfigTiers[i];
      const ConfigTier& b = m_ConfigTiers[i + 1];
      // The tiers' first bases strictly increase (checked at load); a hand-made list that does
      // not is read as if the later tier were missing.
      if (dioramaNumber >= b.m_FirstDiorama || b.m_FirstDiorama <= a.m_FirstDiorama) continue;
      const float t =
          static_cast<float>(static_cast<std::int64_t>(dioramaNumber) - a.m_FirstDiorama) /
          static_cast<float>(static_cast<std::int64_t>(b.m_FirstDiorama) - a.m_FirstDiorama);
      return a.m_FirstMultiplier + (b.m_FirstMultiplier - a.m_FirstMultiplier) * t;
    }
    return m_ConfigTiers.back().m_FirstMultiplier;
  }
};

// Remote-configuration item: which of the two tier assets is used.
struct DioramaBonusConfiguration {
  static constexpr const char* kItemName = "DioramaBonusConfiguration";
  bool OnePercentIncreasePerDiorama = false;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(DioramaBonusConfiguration,
                                              OnePercentIncreasePerDiorama)
};

}  // namespace home
