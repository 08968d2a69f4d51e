/*
 * Keeps its own checked copy of the remote configuration beside a pointer to the developer's one,
 * and answers with a reference to one of the two.
 */
#include "collection/armory_configuration_provider.h"

#include <utility>

#include "foundation/config/i_remote_config_reader.h"

namespace collection {

// The cheat configuration is not owned and must outlive the provider.
ArmoryConfigurationProvider::ArmoryConfigurationProvider(const ArmoryCheatConfiguration& cheat,
                                                         ArmoryConfiguration remote)
    : m_ArmoryCheatConfiguration(&cheat), m_ArmoryConfiguration(std::move(remote)) {
  m_ArmoryConfiguration.Sanitize();
}

ArmoryConfigurationProvider ArmoryConfigurationProvider::FromRemoteOrDefault(
    const ArmoryCheatConfiguration& cheat, const foundation::IRemoteConfigReader* remote) {
  return ArmoryConfigurationProvider(
      cheat, remote ? remote->GetItemOrDefault<ArmoryConfiguration>() : ArmoryConfiguration());
}

// Ask again instead of keeping the reference: a kept one does not follow the flag, and the remote
// one dies with the provider.
const IArmoryConfiguration& ArmoryConfigurationProvider::GetConfig() const {
  if (m_ArmoryCheatConfiguration->ShouldOverrideQuorinTune()) return *m_ArmoryCheatConfiguration;
  return m_ArmoryConfiguration;
}

}  // namespace collection
