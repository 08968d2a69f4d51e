#include "collection/armory_configuration_provider.h"

#include <utility>

namespace collection {

ArmoryConfigurationProvider::ArmoryConfigurationProvider(const ArmoryCheatConfiguration& cheat,
                                                         ArmoryConfiguration remote)
    : m_ArmoryCheatConfiguration(&cheat), m_ArmoryConfiguration(std::move(remote)) {
  m_ArmoryConfiguration.Sanitize();
}

const IArmoryConfiguration& ArmoryConfigurationProvider::GetConfig() const {
  if (m_ArmoryCheatConfiguration->ShouldOverrideQuorinTune()) return *m_ArmoryCheatConfiguration;
  return m_ArmoryConfiguration;
}

}  // namespace collection
