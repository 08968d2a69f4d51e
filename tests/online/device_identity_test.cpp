#include "online/device_identity.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <random>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/io/data_path.h"
#include "engine/io/failing_file_system.h"
#include "engine/io/file_system.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "online/storage/i_cooldown_clock.h"
#include "online/nakama_log.h"
#include "online/offline_nakama_server.h"
#include "online/storage/nakama_storage.h"

namespace {

namespace fs = std::filesystem;
using online::DeviceIdentity;

std::string LoginState(const std::string& id) {
  return nlohmann::json{{"_deviceID", id}}.dump();
}

class Identity : public ::testing::Test {
 protected:
  Identity() : m_Root(NewRoot()), data(m_Root) {}
  static fs::path NewRoot() {
    std::random_device rd;
    const fs::path root = fs::temp_directory_path() / ("velmora-identity-" + std::to_string(rd()));
    fs::create_directories(root);
    return root;
  }
  ~Identity() override { fs::remove_all(m_Root); }

  std::string Open(engine::prefs::MemoryPlayerPrefs& prefs) {
    return DeviceIdentity(prefs, &data, files, log).DeviceId();
  }
  fs::path Copy() const { return data.Resolve(DeviceIdentity::CopyFileName); }
  void MakeRecordFolder(const std::string& id) {
    ASSERT_TRUE(engine::io::WriteFileAtomic(
        data.Resolve(std::string(online::NakamaStorage::LocalDataFolderPrefix) + id) /
            "PlayerData.data",
        "e30="));
  }

  fs::path m_Root;
  engine::io::DataPath data;
  engine::io::FailingFileSystem files;
  online::NakamaLog log;
};

// Every id the connection accepts must be one the storage can name a folder by, or nothing
// would ever be saved.
TEST_F(Identity, AStoredIdTheStorageWouldRefuseIsKeptAsideAndReplaced) {
  const std::size_t longest =
      255 - std::string(online::NakamaStorage::LocalDataFolderPrefix).size();
  struct Case {
    std::string id;
    bool kept;
  };
  const Case cases[] = {
      {std::string(longest, 'a'), true},
      {std::string(longest + 1, 'a'), false},
      {"", false},
      {"../x", false},
      {"a/b", false},
      {"line\nbreak", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.size());
    engine::prefs::MemoryPlayerPrefs prefs;
    prefs.SetString(DeviceIdentity::LoginStateKey, LoginState(c.id));
    online::OfflineNakamaServer server(prefs, data, files);
    const std::string id = server.DeviceId();
    EXPECT_TRUE(online::NakamaStorage::IsUsableDeviceId(id));
    EXPECT_EQ(id == c.id, c.kept);
    if (!c.kept) {
      EXPECT_EQ(prefs.GetString(std::string(DeviceIdentity::LoginStateKey) + ".damaged"),
                LoginState(c.id));
    }
    // The storage takes whatever the connection settled on.
    engine::prefs::MemoryPlayerPrefs storagePrefs;
    struct Clock : online::ICooldownClock {
      std::int64_t Seconds() const override { return 0; }
    } clock;
    online::NakamaStorage storage(data, storagePrefs, clock);
    storage.Init(server, nullptr, nullptr);
    EXPECT_NO_THROW(storage.WriteToLocal("PlayerData", "{}"));
    EXPECT_EQ(storage.ReadFromLocal("PlayerData"), "{}");
    storage.CleanLocalData();
  }
}

// A damaged preference store is moved aside and replaced by an empty one: the id, and with it
// the player's record folder, comes back from the data folder.
TEST_F(Identity, ALostStoreGetsTheIdBackFromTheDataFolder) {
  engine::prefs::MemoryPlayerPrefs first;
  const std::string id = Open(first);
  EXPECT_EQ(engine::io::ReadFile(Copy()), LoginState(id));

  engine::prefs::MemoryPlayerPrefs fresh;
  engine::log::Capture capture;
  EXPECT_EQ(Open(fresh), id);
  // The id is a credential: the log names it by its hash only.
  EXPECT_TRUE(capture.Contains("Recovered device id " + online::NakamaLog::Redact(id) +
                               " from device_identity.json"));
  EXPECT_FALSE(capture.Contains(id));
  EXPECT_EQ(fresh.GetString(DeviceIdentity::LoginStateKey), LoginState(id));

  // An older data folder without the copy: its one record folder names the id.
  ASSERT_TRUE(engine::io::RemoveFile(Copy()));
  MakeRecordFolder("old-device");
  fs::create_symlink(m_Root, data.Resolve("NakamaLocal_link"));  // a link is no record folder
  engine::prefs::MemoryPlayerPrefs again;
  EXPECT_EQ(Open(again), "old-device");
  EXPECT_TRUE(capture.Contains("Recovered device id " + online::NakamaLog::Redact("old-device") +
                               " from its record folder"));
  EXPECT_EQ(engine::io::ReadFile(Copy()), LoginState("old-device"));

  // With two record folders and nothing else, none is guessed.
  ASSERT_TRUE(engine::io::RemoveFile(Copy()));
  MakeRecordFolder("other-device");
  engine::prefs::MemoryPlayerPrefs twice;
  const std::string made = Open(twice);
  EXPECT_NE(made, "old-device");
  EXPECT_NE(made, "other-device");
  EXPECT_TRUE(capture.Contains("2 record folders and no stored device id: none is taken"));
}

TEST_F(Identity, AStoredIdWinsAndAnUnreadableCopyIsNeitherGuessedOverNorWrittenOver) {
  engine::prefs::MemoryPlayerPrefs prefs;
  prefs.SetString(DeviceIdentity::LoginStateKey, LoginState("from-store"));
  ASSERT_TRUE(engine::io::WriteFileAtomic(Copy(), LoginState("stale")));
  EXPECT_EQ(Open(prefs), "from-store");
  EXPECT_EQ(engine::io::ReadFile(Copy()), LoginState("from-store"));

  MakeRecordFolder("from-store");
  files.FailReads(Copy(), EIO);
  engine::prefs::MemoryPlayerPrefs fresh;
  const std::string made = Open(fresh);
  EXPECT_NE(made, "from-store");
  EXPECT_EQ(engine::io::ReadFile(Copy()), LoginState("from-store"));
  files.Heal(Copy());
  engine::prefs::MemoryPlayerPrefs later;
  EXPECT_EQ(Open(later), "from-store");
}

// A log-out, an account deletion or a clearing of user data answers with a new id; no recovery
// may bring the old one back.
TEST_F(Identity, RenewReplacesTheIdInBothPlaces) {
  engine::prefs::MemoryPlayerPrefs prefs;
  DeviceIdentity identity(prefs, &data, files, log);
  const std::string old = identity.DeviceId();
  MakeRecordFolder(old);
  const std::string renewed = identity.Renew();
  EXPECT_NE(renewed, old);
  EXPECT_EQ(identity.DeviceId(), renewed);
  EXPECT_EQ(prefs.GetString(DeviceIdentity::LoginStateKey), LoginState(renewed));
  EXPECT_EQ(engine::io::ReadFile(Copy()), LoginState(renewed));
  engine::prefs::MemoryPlayerPrefs fresh;
  EXPECT_EQ(Open(fresh), renewed);

  // The copy cannot be rewritten: it is removed rather than left naming the old id.
  files.FailWrites(Copy(), ENOSPC);
  const std::string third = identity.Renew();
  EXPECT_FALSE(engine::io::Exists(Copy()));
  EXPECT_EQ(prefs.GetString(DeviceIdentity::LoginStateKey), LoginState(third));
}

}  // namespace
