#include "engine/io/file_system.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/io/data_path.h"
#include "engine/log/log.h"

namespace {

namespace fs = std::filesystem;
namespace io = engine::io;

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string pattern = (fs::temp_directory_path() / "velmora-io-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    m_Root = pattern;
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(m_Root, ec);
  }
  fs::path m_Root;
};

using FileSystem = TempFolder;

TEST_F(FileSystem, AtomicWriteReplacesContentAndLeavesNoTemp) {
  const fs::path file = m_Root / "sub" / "PlayerData.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "first"));
  ASSERT_TRUE(io::WriteFileAtomic(file, std::string("second\0binary", 13)));
  EXPECT_EQ(io::ReadFile(file), std::string("second\0binary", 13));
  EXPECT_FALSE(io::Exists(fs::path(file.string() + ".temp")));
  EXPECT_EQ(io::ListDirectory(file.parent_path()), std::vector<std::string>{"PlayerData.data"});
}

TEST_F(FileSystem, InterruptedWriteLeavesTheOldContentAndTheNextWriteSucceeds) {
  const fs::path file = m_Root / "Record.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "good"));
  // A crash between writing the temp file and renaming it leaves a stray, partial temp.
  {
    std::ofstream stray(file.string() + ".temp", std::ios::binary);
    stray << "half-writ";
  }
  EXPECT_EQ(io::ReadFile(file), "good");
  ASSERT_TRUE(io::WriteFileAtomic(file, "better"));
  EXPECT_EQ(io::ReadFile(file), "better");
  EXPECT_FALSE(io::Exists(file.string() + ".temp"));
}

TEST_F(FileSystem, FailedWriteKeepsOldContentAndIsLogged) {
  engine::log::Capture capture;
  // The temp path is taken by a folder, so the temp file cannot be created.
  const fs::path file = m_Root / "Blocked.data";
  ASSERT_TRUE(io::WriteFileAtomic(file, "old"));
  fs::create_directory(file.string() + ".temp");
  EXPECT_FALSE(io::WriteFileAtomic(file, "new"));
  EXPECT_EQ(io::ReadFile(file), "old");
  EXPECT_GE(capture.Count(engine::log::Level::Error), 1u);
}

TEST_F(FileSystem, ReadMissingIsEmptyWithoutErrorAndFolderHelpersWork) {
  engine::log::Capture capture;
  EXPECT_EQ(io::ReadFile(m_Root / "missing"), std::nullopt);
  EXPECT_EQ(io::ReadFile(m_Root), std::nullopt);  // a folder is not a file
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);

  const fs::path folder = m_Root / "a" / "b";
  EXPECT_TRUE(io::CreateDirectories(folder));
  EXPECT_TRUE(io::IsDirectory(folder));
  ASSERT_TRUE(io::WriteFileAtomic(folder / "z", "1"));
  ASSERT_TRUE(io::WriteFileAtomic(folder / "y", "2"));
  EXPECT_EQ(io::ListDirectory(folder), (std::vector<std::string>{"y", "z"}));
  EXPECT_TRUE(io::RemoveFile(folder / "y"));
  EXPECT_TRUE(io::RemoveFile(folder / "y"));  // already gone
  EXPECT_TRUE(io::Rename(folder / "z", folder / "x"));
  EXPECT_EQ(io::ReadFile(folder / "x"), "1");
  EXPECT_TRUE(io::RemoveAll(m_Root / "a"));
  EXPECT_FALSE(io::Exists(m_Root / "a"));
  EXPECT_TRUE(io::ListDirectory(m_Root / "a").empty());
}

TEST(SafeFileName, RefusesAnythingButOnePlainName) {
  struct Case {
    std::string name;
    bool safe;
  };
  const Case cases[] = {
      {"PlayerData", true},
      {"NakamaLocal_3f2a-99", true},
      {"Piggy Race.data", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../etc", false},
      {"a/b", false},
      {"a\\b", false},
      {"c:", false},
      {std::string("nul\0x", 5), false},
      {"line\nbreak", false},
      {"tab\t", false},
      {std::string(256, 'a'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(io::IsSafeFileName(c.name), c.safe) << "name: " << c.name;
  }
}

TEST(DataPathTest, DefaultRootFollowsXdgThenHome) {
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const std::string savedXdg = oldXdg ? oldXdg : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome ? oldHome : "";
  ::setenv("XDG_DATA_HOME", "/xdg/data", 1);
  EXPECT_EQ(io::DataPath::DefaultRoot("game"), fs::path("/xdg/data/game"));
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  ::setenv("HOME", "/home/tester", 1);
  EXPECT_EQ(io::DataPath::DefaultRoot("game"), fs::path("/home/tester/.local/share/game"));
  if (oldXdg) {
    ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
  } else {
    ::unsetenv("XDG_DATA_HOME");
  }
  if (oldHome) {
    ::setenv("HOME", savedHome.c_str(), 1);
  } else {
    ::unsetenv("HOME");
  }
  io::DataPath path("/data");
  EXPECT_EQ(path.Resolve("prefs.sqlite"), fs::path("/data/prefs.sqlite"));
}

}  // namespace
