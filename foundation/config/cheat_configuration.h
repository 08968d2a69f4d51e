#pragma once
// Developer override assets: a designer asset that replaces a remote-tuned configuration while
// its flag m_ShouldOverrideQuorinTune is set. They ship with the flag off. An asset class T is a
// plain struct whose default member initialisers are the values of a new asset, names its asset
// with `static constexpr const char* kAssetName`, holds `bool m_ShouldOverrideQuorinTune`, and
// has a from_json that fills only the fields present:
//
//   struct AchievementsCheatConfiguration {
//     static constexpr const char* kAssetName = "AchievementsCheatConfiguration";
//     bool m_ShouldOverrideQuorinTune = false;
//     bool m_IsFeatureEnabled = false;
//     NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(AchievementsCheatConfiguration,
//                                                 m_ShouldOverrideQuorinTune, m_IsFeatureEnabled)
//   };
//   auto cheat = foundation::LoadCheatConfiguration<AchievementsCheatConfiguration>(assets);

#include <exception>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"

namespace foundation {

// The asset, or a new asset (flag off) when there is none or it does not read (logged).
template <class T>
T LoadCheatConfiguration(const AssetLoader* assets) {
  if (!assets || !assets->Exists(T::kAssetName)) return T{};
  const std::optional<nlohmann::json> json = assets->Load(T::kAssetName);
  if (!json) return T{};
  try {
    return json->template get<T>();
  } catch (const std::exception& e) {
    engine::log::Error("{} does not read, it overrides nothing: {}", T::kAssetName, e.what());
    return T{};
  }
}

}  // namespace foundation
