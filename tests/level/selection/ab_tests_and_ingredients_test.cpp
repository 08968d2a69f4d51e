/*
 * Tests two ways in which level content is chosen: switching level data by a name from remote
 * config, and drawing an ingredient index by weight. The first part writes small JSON assets into
 * a temporary folder, starts ProgressionAbTests on recording fakes and fires the SDK callback by
 * hand, so the moment of readiness is under the test's control. The second part scripts the random
 * draw and checks the index at the edges of the running weight sum.
 */
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/log/log.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "level/level_ingredient_extension.h"
#include "level/progression_ab_tests.h"
#include "selection_fixture.h"

namespace level {
namespace {

namespace fs = std::filesystem;
using test_support::Names;

// Keeps the name of each level data applied, in order, so an empty list means that no switch took
// place.
struct RecordingLevelManager : ILevelManager {
  void SetLevelDatas(LevelDatas levelDatas) override { applied.push_back(levelDatas.m_Name); }
  ProgressionSequenceMode GetSequenceMode() const override { return {}; }
  GameplayLevelConfig CreateLevelConfig() override { return {}; }
  std::vector<std::string> applied;
};

// Holds a single callback, so a second subscription would replace the first; a test calls pending
// itself to play the SDK becoming ready.
struct ManualSdk : IPublisherSdkInitialization {
  engine::EventToken SubscribeOnInitFinishedEvent(std::function<void()> callback) override {
    pending = std::move(callback);
    return 1;
  }
  void UnSubscribeOnInitFinishedEvent(engine::EventToken) override { pending = nullptr; }
  std::function<void()> pending;
};

class AbTests : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so the pattern must be a mutable string
    // and m_Root is taken from it only after the call.
    std::string pattern = (fs::temp_directory_path() / "velmora-abtests-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    m_Root = pattern;
    Write("chunks/LD_Plain_01.json", "{}");
    const char* good =
        R"({"m_Sequences": [{"m_NumLevels": 1, "m_Categories": [{"m_ChunkLinks": ["LD_Plain_01"]}]}]})";
    Write("LevelDatas_B.json", good);
    Write("LevelDatas_C.json", good);
    Write("LevelDatas_Broken.json", R"({"m_Sequences": [{"m_NumLevels": 1, "m_Categories": [{}]}]})");
  }
  void TearDown() override { fs::remove_all(m_Root); }
  // Parent folders come first because an ofstream does not create them; the temporary stream
  // closes at the end of its statement, so the text is on disk on return.
  void Write(const std::string& relative, const std::string& text) {
    fs::create_directories((m_Root / relative).parent_path());
    std::ofstream(m_Root / relative) << text;
  }
  fs::path m_Root;
};

TEST_F(AbTests, SwitchesOnlyOnAnExactAssetNameOnceTheSdkIsReady) {
  struct Case {
    std::optional<std::string> remoteName;  // none: no remote item at all
    std::vector<std::string> applied;
  };
  const Case cases[] = {
      {"LevelDatas_C", {"LevelDatas_C"}},
      {"LevelDatas_B", {"LevelDatas_B"}},
      {"levelDatas_b", {}},
      {"LevelDatas_B ", {}},
      {"LevelDatas", {}},
      {"", {}},
      {std::nullopt, {}},
      {"LevelDatas_Broken", {}},  // listed but refused as it loads: the current data stays
      {"LevelDatas_Unlisted", {}},
  };
  foundation::AssetLoader assets(m_Root.string());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.remoteName.value_or("<no item>"));
    foundation::InMemoryRemoteConfig remote;
    if (c.remoteName) remote.SetItem("LevelDatasConfig", {{"levelDatasName", *c.remoteName}});
    RecordingLevelManager manager;
    ManualSdk sdk;
    // Declared after the objects it points to, so it is destroyed before them.
    ProgressionAbTests abTests;
    abTests.m_Progressions = {"LevelDatas_B", "LevelDatas_C", "LevelDatas_Broken"};
    abTests.m_LevelManager = &manager;
    abTests.m_RemoteConfig = &remote;
    abTests.m_Assets = &assets;
    abTests.m_SdkInitialization = &sdk;

    abTests.Start();
    EXPECT_TRUE(manager.applied.empty());  // nothing before the SDK is ready
    // An ASSERT, because calling an empty std::function would throw.
    ASSERT_TRUE(sdk.pending);
    sdk.pending();
    EXPECT_EQ(manager.applied, c.applied);
  }
}

struct Element {
  LevelIngredientData data;
  bool enabled = true;
  const LevelIngredientData& Ingredient() const { return data; }
  bool Enabled() const { return enabled; }
};

// At level 0 only elements 0 and 2 count, with a total weight of 4: draw 0.3 gives r 1.2, the sum
// passes 1 and then reaches 4, so index 2. At level 5 element 1 joins, the total is 54, and r 27
// falls between sums 1 and 51, so index 1.
TEST(LevelIngredientExtension, PicksByWeightAmongUnlockedEnabledElements) {
  const std::vector<Element> elements = {
      {{0, 1.0f}, true},   // 0
      {{5, 50.0f}, true},  // 1: locked below level 5
      {{0, 3.0f}, true},   // 2
      {{0, 9.0f}, false},  // 3: switched off
  };
  struct Case {
    std::vector<Element> elements;
    int level;
    double draw;  // NextDouble; r = draw * total weight of the counting elements
    int index;
  };
  const Case cases[] = {
      {elements, 0, 0.0, 0},     // r 0: the first counting element
      {elements, 0, 0.2, 0},     // r 0.8 of 4
      {elements, 0, 0.25, 0},    // r 1: the running sum reaches it exactly
      {elements, 0, 0.3, 2},     // r 1.2: past element 0, locked 1 and off 3 never count
      {elements, 5, 0.5, 1},     // unlocked: r 27 of 54
      {{{{9, 1.0f}}, {{9, 1.0f}}}, 0, 0.0, 1},  // none counts: the last index
      {{{{9, 1.0f}}, {{0, 1.0f}}}, 0, 0.0, 1},  // a locked first element is not the answer
  };
  for (const Case& c : cases) {
    ::test_support::ScriptedRandom random;
    random.doubles = {c.draw};
    EXPECT_EQ(LevelIngredientExtension::GetIngredientIndex(c.elements, c.level, random), c.index)
        << "level " << c.level << " draw " << c.draw;
  }
  ::test_support::ScriptedRandom random;
  // An empty list has no last index to fall back on, so the answer is a null pointer.
  EXPECT_EQ(LevelIngredientExtension::GetIngredient(std::vector<Element>{}, 0, random), nullptr);
}

}  // namespace
}  // namespace level
