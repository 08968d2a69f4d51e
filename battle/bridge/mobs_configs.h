#pragma once
// The mob configurations, looked up by the id a mob card refers to, and the default mob used
// for first-time play and for matches without a rival.

#include <map>

#include "battle/bridge/mob_config.h"
#include "foundation/config/unique_configs_container.h"

namespace battle {

class MobsConfigs : public foundation::UniqueConfigsContainer<MobConfig> {
 public:
  using UniqueConfigsContainer::UniqueConfigsContainer;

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
