// Remote configuration: any file text gives items or none without throwing, and every item
// class the game reads comes out of it (its coded defaults when the item does not parse).

#include "collection/armory_configuration.h"
#include "foundation/clock/trusted_time.h"
#include "foundation/config/remote_config_items.h"
#include "fuzz_support.h"
#include "level/cameras/gameplay_camera_settings.h"
#include "platform/quorin_zemba.h"
#include "platform/remote_config_store.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  const platform::RemoteConfigStore store =
      platform::RemoteConfigStore::FromText(test_support::AsText(data, size), "fuzz");
  const platform::QuorinZemba reader(store);
  (void)reader.GetItemOrDefault<foundation::RemoteConfig>();
  (void)reader.GetItemOrDefault<foundation::HapticConfiguration>();
  (void)reader.GetItemOrDefault<foundation::TrustedTimeConfig>();
  (void)reader.GetItemOrDefault<level::GameplayCameraSettings>();
  (void)reader.GetItemOrDefault<collection::ArmoryConfiguration>();
  return 0;
}
