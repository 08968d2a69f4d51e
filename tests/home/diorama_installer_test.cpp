// The base building as the game scene's container holds it.

#include <gtest/gtest.h>

#include "devtools/i_diorama_cheats.h"
#include "engine/di/container.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/config/asset_loader.h"
#include "foundation/config/i_remote_config_reader.h"
#include "game/economy/i_currency_manager.h"
#include "game/economy/stars_manager.h"
#include "game/rewards/i_rewards_emitter.h"
#include "game/rewards/i_rewards_manager.h"
#include "home/diorama_installer.h"
#include "home/diorama_manager.h"
#include "home/diorama_progress.h"
#include "home/diorama_progress_data.h"
#include "home/diorama_progression_descriptor.h"
#include "support/fake_economy.h"

namespace home {
namespace {

// A missing name gives null, which is how every item reads until a test adds one. The pointer
// leads into the map and stays good while the entry does.
struct RemoteItems : foundation::IRemoteConfigReader {
  const nlohmann::json* FindItem(std::string_view name) const override {
    auto it = items.find(std::string(name));
    return it == items.end() ? nullptr : &it->second;
  }
  std::map<std::string, nlohmann::json> items;
};

struct StartAt : devtools::IDioramaCheats {
  bool ShouldStartAtConcreteDiorama() const override { return true; }
  int StartingDioramaIndex() const override { return 3; }
  int ExtraStartingResources() const override { return 25; }
};

// What the installer needs is bound here, before a test installs it. The container is declared
// last and so destroyed first, while the record and coins it was given still exist.
struct InstallerFixture : ::testing::Test {
  InstallerFixture() {
    engine::log::SetConsoleEnabled(false);
    c.BindInstance<foundation::AssetLoader>(std::make_unique<foundation::AssetLoader>("assets"));
    c.BindInstance<foundation::IRemoteConfigReader>(remote);
    c.BindInstance<DioramaProgressData>(record);
    c.BindInstance<game::ICurrencyManager>(coins);
  }
  engine::prefs::MemoryPlayerPrefs prefs;
  DioramaProgressData record{&prefs};
  game::InMemoryCurrencyManager coins{0};
  RemoteItems remote;
  engine::di::Container c;
};

TEST_F(InstallerFixture, OneManagerServesEveryInterfaceOnTheAuthoredBases) {
  engine::log::Capture log;
  c.Install<DioramaInstaller>();
  c.Initialize();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  auto& manager = c.Resolve<DioramaManager>();
  // Addresses are compared after conversion to the same interface, since a base part of an object
  // need not sit at the object's own address. Equal addresses mean one shared instance, so bricks
  // collected through one interface are seen through the other.
  EXPECT_EQ(&c.Resolve<IDioramaManager>(), static_cast<IDioramaManager*>(&manager));
  EXPECT_EQ(&c.Resolve<IDioramaResourceCollection>(),
            static_cast<IDioramaResourceCollection*>(&manager));
  EXPECT_EQ(&c.Resolve<IDioramaProgress>(), static_cast<IDioramaProgress*>(&c.Resolve<DioramaProgress>()));
  // A lower bound, so bases can be added to the asset without touching the test.
  EXPECT_GE(c.Resolve<IDioramaProgress>().DioramasCount(), 20);
  EXPECT_FALSE(c.Resolve<DioramaProgressionDescriptor>().IsNumberDioramaProgression());
  EXPECT_GT(c.Resolve<DioramaBonusCoinsConfig>().GetMultiplier(30), 1.0f);
  // Collected bricks are committed when the scene goes.
  manager.OnResourceCollected({{}, 6});
  c.Dispose();
  EXPECT_EQ(record.Resources(), 6);
}

TEST_F(InstallerFixture, NumberBasesWithoutTheirAssetFallBackToTheHandMadeOnes) {
  // The switch is on but the asset is not there. The choice is made while installing: the message
  // is expected although Initialize is not called.
  remote.items["DioramaNumberConfiguration"] = {{"IsNumbersEnabled", true}};
  engine::log::Capture log;
  c.Install<DioramaInstaller>();
  EXPECT_TRUE(log.Contains("NumberDioramaProgressionDescriptor is missing"));
  EXPECT_GE(c.Resolve<DioramaProgressionConfiguration>().DioramaCount(), 20);
}

TEST_F(InstallerFixture, DeveloperValuesMoveTheStartAndAddResources) {
  // Bound before the installer runs, and local to the test, so it dies before the fixture's
  // container does.
  StartAt cheats;
  c.BindInstance<devtools::IDioramaCheats>(cheats);
  c.Install<DioramaInstaller>();
  c.Initialize();
  // 3 comes from the starting index, and 25 from the extra resources on top of an empty record.
  EXPECT_EQ(record.DioramaIndex(), 3);
  EXPECT_EQ(c.Resolve<IDioramaManager>().Resources(), 25);
  c.Dispose();  // while the developer values still exist
}

// Ten stars for a segment and thirty for a base. The x values 4 and 9 differ so that the emitted
// pairs show which event's place each burst came from.
TEST(DioramaStarsEventListenerTest, SegmentsAndBasesGiveTheirStarsFromTheBase) {
  ::test_support::FakeRewards rewards;
  struct Emitter : game::IRewardsEmitter {
    void AddListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
    void RemoveListener(game::ERewardConfigType, game::IRewardReceiver&) override {}
    // Keeps the amount and x and never runs the callbacks; a burst sent through the other overload
    // would go unrecorded and fail the comparison.
    void EmitParticles(const game::IRewardConfig& c, engine::Vector3 p, Callback, Callback) override {
      emitted.push_back({c.Amount(), p.x});
    }
    void EmitParticles(game::ERewardConfigType, int, engine::Vector3, Callback, Callback) override {}
    std::vector<std::pair<int, float>> emitted;
  } emitter;
  game::DioramaStarsEventListener listener(rewards, &emitter, nullptr);
  listener.OnSegmentCompleted({4.0f, 0.0f, 0.0f});
  listener.OnDioramaCompleted({9.0f, 0.0f, 0.0f});
  ASSERT_EQ(rewards.given.size(), 2u);
  EXPECT_EQ(rewards.given[0].amount, 10);
  EXPECT_EQ(rewards.given[1].amount, 30);
  for (const auto& g : rewards.given) {
    EXPECT_EQ(g.location, game::EGameLocation::Diorama);
    EXPECT_EQ(g.multiplier, 1);
    EXPECT_EQ(g.type, game::ERewardConfigType::Stars);
  }
  EXPECT_EQ(emitter.emitted, (std::vector<std::pair<int, float>>{{10, 4.0f}, {30, 9.0f}}));
}

}  // namespace
}  // namespace home
