// The identity files of the data folder as a start reads them: the credentials file (the session
// token and the device id) and the device identity's copy. Any content is taken, or refused and
// started without; the values read are what the store then answers.

#include <string>

#include "engine/io/data_path.h"
#include "engine/io/i_file_system.h"
#include "engine/prefs/memory_player_prefs.h"
#include "fuzz_support.h"
#include "online/credential_store.h"
#include "online/device_identity.h"
#include "online/nakama_log.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  const std::string_view text = test_support::AsText(data, size);
  engine::prefs::MemoryPlayerPrefs plain;
  plain.SetString("nakama.session", "moved");
  {
    const auto file = test_support::WriteInput(online::CredentialStore::FileName, text);
    online::CredentialStore store(file, plain, {"nakama.session"});
    (void)store.GetString("nakama.session");
    (void)store.GetInt("nakama.attempts", 3);
    (void)store.GetFloat("nakama.delay", 1.5f);
  }
  {
    test_support::WriteInput(online::DeviceIdentity::CopyFileName, text);
    engine::io::DataPath folder(test_support::FuzzFolder());
    engine::prefs::MemoryPlayerPrefs prefs;
    online::NakamaLog log;
    log.SetLevel(online::NakamaLog::LogLevel::None);
    online::DeviceIdentity identity(prefs, &folder, engine::io::DiskFileSystem::Instance(), log);
    (void)identity.DeviceId();
  }
  return 0;
}
