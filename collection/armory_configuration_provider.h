#pragma once
// Chooses the collection configuration in force: the developer override asset while its
// override flag is set (checked at every call), else the remote item read once at creation.

#include "collection/armory_configuration.h"

namespace foundation {
class IRemoteConfigReader;
}

namespace collection {

class ArmoryConfigurationProvider {
 public:
  // `remote` is the item as the publisher SDK returned it (GetItemOrDefault); its values are
  // sanitised once here.
  ArmoryConfigurationProvider(const ArmoryCheatConfiguration& cheat, ArmoryConfiguration remote);

  // Reads the remote item through any facade offering GetItemOrDefault<T>().
  template <class RemoteSource>
  static ArmoryConfigurationProvider FromRemote(const ArmoryCheatConfiguration& cheat,
                                                RemoteSource& remote) {
    return ArmoryConfigurationProvider(cheat,
                                       remote.template GetItemOrDefault<ArmoryConfiguration>());
  }

  // The remote item of that reader, or the coded defaults without one.
  static ArmoryConfigurationProvider FromRemoteOrDefault(const ArmoryCheatConfiguration& cheat,
                                                         const foundation::IRemoteConfigReader* remote);

  const IArmoryConfiguration& Config() const { return GetConfig(); }
  const IArmoryConfiguration& GetConfig() const;

 private:
  const ArmoryCheatConfiguration* m_ArmoryCheatConfiguration;
  ArmoryConfiguration m_ArmoryConfiguration;
};

}  // namespace collection
