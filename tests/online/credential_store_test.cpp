// The credentials file: readable by the user only, and what an older build left in the plain
// preference store moves there once.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "engine/prefs/memory_player_prefs.h"
#include "online/credential_store.h"

namespace {

namespace fs = std::filesystem;

class Credentials : public ::testing::Test {
 protected:
  Credentials() {
    std::random_device rd;
    m_Root = fs::temp_directory_path() / ("velmora-credentials-" + std::to_string(rd()));
  }
  ~Credentials() override { fs::remove_all(m_Root); }
  fs::path File() const { return m_Root / online::CredentialStore::FileName; }
  const std::vector<std::string> kMoved{"nakama.token", "nakama.login_state"};
  fs::path m_Root;
};

TEST_F(Credentials, OldValuesMoveOutOfThePlainStoreOnceAndTheFileIsTheUsersOnly) {
  engine::prefs::MemoryPlayerPrefs plain;
  plain.SetString("nakama.token", "t1");
  plain.SetString("nakama.login_state", R"({"_deviceID":"d1"})");
  plain.SetString("SoundVolume", "0.5");
  {
    online::CredentialStore store(File(), plain, kMoved);
    EXPECT_EQ(store.GetString("nakama.token"), "t1");
    EXPECT_EQ(store.GetString("nakama.login_state"), R"({"_deviceID":"d1"})");
  }
  EXPECT_FALSE(plain.HasKey("nakama.token"));
  EXPECT_FALSE(plain.HasKey("nakama.login_state"));
  EXPECT_TRUE(plain.HasKey("SoundVolume"));  // game settings stay where they were
  struct stat info {};
  ASSERT_EQ(::stat(File().c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600);

  // A later start reads the file; a value that reappears in the plain store (an old build run
  // again) does not overwrite the kept one.
  plain.SetString("nakama.token", "stale");
  online::CredentialStore again(File(), plain, kMoved);
  EXPECT_EQ(again.GetString("nakama.token"), "t1");
  EXPECT_FALSE(plain.HasKey("nakama.token"));
}

TEST_F(Credentials, AnUnreadableFileCountsAsEmpty) {
  fs::create_directories(m_Root);
  { std::ofstream(File()) << "{ not json"; }
  engine::prefs::MemoryPlayerPrefs plain;
  online::CredentialStore store(File(), plain, kMoved);
  EXPECT_FALSE(store.HasKey("nakama.token"));
  store.SetString("nakama.token", "t2");
  EXPECT_TRUE(store.Save());
  online::CredentialStore again(File(), plain, kMoved);
  EXPECT_EQ(again.GetString("nakama.token"), "t2");
}

}  // namespace
