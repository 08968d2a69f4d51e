/*
 * Runs the asset loader against real files in a temporary folder that is made for each test and
 * removed afterwards. Tests write small files, build a loader on the root and look assets up by
 * bare name, whatever folder they lie in. Failed lookups must return an empty result and leave a
 * log message, which a capture opened after the loader's construction picks up.
 */
#include "foundation/config/asset_loader.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "engine/log/log.h"

namespace {

namespace fs = std::filesystem;

class AssetLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the six X characters in place, so it needs a writable buffer; the root is
    // taken from the string only after that call has succeeded.
    std::string pattern = (fs::temp_directory_path() / "velmora-assets-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Root = pattern;
  }
  void TearDown() override { fs::remove_all(m_Root); }

  // Parent folders are created first because ofstream does not make them. The temporary stream
  // closes at the end of its statement, so the text is on disk before a loader reads it. The path
  // must be relative, since joining an absolute one would replace the root.
  void Write(const fs::path& relative, const std::string& text) {
    fs::create_directories((m_Root / relative).parent_path());
    std::ofstream(m_Root / relative) << text;
  }

  fs::path m_Root;
};

TEST_F(AssetLoaderTest, FindsAssetsInAnyFolderByName) {
  Write("LevelManagerConfig.json", R"({"a": 1})");
  Write("levels/chunks/deep/LD_Plain_01.json", R"({"b": 2})");
  Write("levels/notes.txt", "not an asset");
  foundation::AssetLoader loader(m_Root.string());

  ASSERT_TRUE(loader.Load("LevelManagerConfig"));
  EXPECT_EQ(loader.Load("LevelManagerConfig")->at("a"), 1);
  ASSERT_TRUE(loader.Load("LD_Plain_01"));
  EXPECT_EQ(loader.Load("LD_Plain_01")->at("b"), 2);
  EXPECT_TRUE(loader.Exists("LD_Plain_01"));
  EXPECT_FALSE(loader.Exists("notes"));
}

TEST_F(AssetLoaderTest, RefusesWithALoggedErrorAndNoCrash) {
  Write("a/Twice.json", "{}");
  Write("b/Twice.json", "{}");
  Write("Broken.json", "{\"unterminated\": ");
  Write("Secret.json", "{}");
  const fs::path whole = m_Root;
  const fs::path inner = m_Root / "a";  // "../Secret" would escape this root

  struct Case {
    fs::path root;
    const char* name;
    const char* logged;
  };
  // "a/Twice" and "../Secret" both point at files that exist, so expecting "refused" rather than
  // "not found" shows that the name itself is rejected.
  const Case cases[] = {
      {whole, "", "refused"},
      {whole, "a/Twice", "refused"},
      {whole, "a\\Twice", "refused"},
      {inner, "../Secret", "refused"},
      {whole, "..", "refused"},
      {whole, "Missing", "not found"},
      {whole, "Broken", "does not parse"},
      {whole, "Twice", "two assets are named 'Twice'"},
  };
  for (const Case& c : cases) {
    foundation::AssetLoader loader(c.root.string());  // fresh: indexing logs happen in this case
    engine::log::Capture capture;
    EXPECT_FALSE(loader.Load(c.name)) << c.name;
    EXPECT_TRUE(capture.Contains(c.logged)) << c.name;
  }
}

TEST_F(AssetLoaderTest, AmbiguousNameIsLoggedOnce) {
  Write("a/Twice.json", "{}");
  Write("b/Twice.json", "{}");
  Write("Single.json", "{}");
  foundation::AssetLoader loader(m_Root.string());
  engine::log::Capture capture;
  EXPECT_FALSE(loader.Load("Twice"));
  EXPECT_FALSE(loader.Load("Twice"));
  EXPECT_TRUE(loader.Load("Single"));
  // The second failing Load adds no message, and the clash does not stop other names from loading.
  EXPECT_EQ(capture.Count("Twice"), 1u);
}

TEST_F(AssetLoaderTest, MissingRootIsLoggedAndLoadsNothing) {
  foundation::AssetLoader loader((m_Root / "none").string());
  engine::log::Capture capture;
  EXPECT_FALSE(loader.Load("Anything"));
  EXPECT_TRUE(capture.Contains("assets folder"));
}

}  // namespace
