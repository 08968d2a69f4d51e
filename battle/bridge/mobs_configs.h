#pragma once
// The mob configurations, looked up by the id a mob card refers to, and the default mob used
// for first-time play and for matches without a rival.

#include <map>
#include <optional>

#include <nlohmann/json.hpp>

#include "battle/bridge/mob_config.h"
#include "foundation/config/unique_configs_container.h"

namespace battle {

class MobsConfigs : public foundation::UniqueConfigsContainer<MobConfig> {
 public:
  using UniqueConfigsContainer::UniqueConfigsContainer;

  // The asset's resource name.
  static constexpr const char* kAsset = "MobsConfigs";

  // The configurations of an asset: {"m_DefaultMob": id, "Configs": [{"Id", "ClassName",
  // "ClassType", and the 26 numbers by their names}]}. An entry without a usable id, with a
  // health of 0 or less or with a modifier or multiplier that is not above 0 is logged and
  // left out (it would make units that die unborn or a cannon that never charges); nullopt
  // when no entry is usable. A default mob that is not in the list is logged, and the first
  // configuration takes its place.
  static std::optional<MobsConfigs> FromJson(const nlohmann::json& data);

  int m_DefaultMob = -1;  // id of the default mob

  // The default mob's configuration (the first one, logged, when its id is not in the list;
  // null only for an empty list).
  const MobConfig* DefaultMob() const { return GetConfig(m_DefaultMob); }

  // Every configuration whose id has an entry takes that entry's 26 numbers; entries of
  // other ids are ignored.
  void OverrideQT(
      const std::map<int, collection::MobQuorinTuneOverrideParameters>& overrides);
};

}  // namespace battle
