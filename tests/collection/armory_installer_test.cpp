#include <memory>
#include <typeindex>

#include <gtest/gtest.h>

#include "collection/armory_booster_pack_controller.h"
#include "collection/armory_installer.h"
#include "collection/i_armory_manager.h"
#include "collection/i_mob_quorin_tune_overrides.h"
#include "collection/serializable_armory.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"
#include "foundation/config/asset_loader.h"
#include "foundation/utils/random_source.h"
#include "game/rewards/i_card_unlock_service.h"
#include "home/i_diorama_progress.h"
#include "tests/support/fake_economy.h"
#include "tests/support/fake_progression.h"

namespace collection {
namespace {

TEST(ArmoryInstallerTest, SceneGetsTheShippedCollection) {
  engine::di::Container c;
  c.BindInstance<foundation::AssetLoader>(std::make_unique<foundation::AssetLoader>("assets"));
  c.BindInstance<engine::prefs::IPlayerPrefs>(std::make_unique<engine::prefs::MemoryPlayerPrefs>());
  c.BindInstance<foundation::IRandomSource>(std::make_unique<foundation::StdRandomSource>(3));
  c.BindInstance<game::ICurrencyManager>(std::make_unique<test_support::FakeWallet>());
  c.BindInstance<game::IProgressionManager>(std::make_unique<test_support::FakeProgression>());
  c.BindInstance<game::IRewardsManager>(std::make_unique<test_support::FakeRewards>());
  auto record = std::make_unique<SerializableArmory>();
  record->InitFromDefaults();
  // The reference is taken before the pointer moves into the container. The move hands over
  // ownership but leaves the object in place, so later assertions can read the record directly.
  SerializableArmory& saved = *record;
  c.BindInstance<SerializableArmory>(std::move(record));
  ArmoryInstaller installer;
  installer.InstallBindings(c);
  // Capturing starts before Initialize, so the error count below covers start-up and the first
  // resolve, but not InstallBindings.
  engine::log::Capture log;
  c.Initialize();

  auto& armory = c.Resolve<IArmoryManager>();
  EXPECT_EQ(log.Count(engine::log::Level::Error), 0u);
  EXPECT_EQ(armory.GetCards(game::CardType::Cannon).size(), 7u);
  EXPECT_EQ(armory.GetCards(game::CardType::Mob).size(), 7u);
  EXPECT_FALSE(armory.IsCardTypeAvailable(game::CardType::Champion));
  ASSERT_NE(armory.GetSelectedCard(game::CardType::Mob), nullptr);
  EXPECT_EQ(armory.GetSelectedCard(game::CardType::Mob)->ReferenceId(), 7);
  EXPECT_EQ(c.Resolve<IMobQuorinTuneOverrides>().LoadMobOverrideParameters().size(), 7u);

  auto& packs = c.Resolve<IArmoryBoosterPackController>();
  // Gifting only queues the pack in the record; opening it takes the separate call below.
  packs.GiftBoosterPack(BoosterPackSource::EndLevelSequence);
  EXPECT_EQ(saved.PendingBoosterPacks.size(), 1u);
  packs.OpenBoosterPacks();
  EXPECT_EQ(saved.Cards.size(), 17u);
  c.Dispose();
}

struct Base : home::IDioramaProgress {
  int TotalSegmentIndex() const override { return segment; }
  int segment = 0;
};

TEST(ArmoryInstallerTest, BaseProgressUnlocksAndTheBaseRewardUnlocksThroughTheCollection) {
  engine::di::Container c;
  c.BindInstance<foundation::AssetLoader>(std::make_unique<foundation::AssetLoader>("assets"));
  c.BindInstance<engine::prefs::IPlayerPrefs>(std::make_unique<engine::prefs::MemoryPlayerPrefs>());
  c.BindInstance<foundation::IRandomSource>(std::make_unique<foundation::StdRandomSource>(3));
  c.BindInstance<game::ICurrencyManager>(std::make_unique<test_support::FakeWallet>());
  c.BindInstance<game::IProgressionManager>(std::make_unique<test_support::FakeProgression>());
  test_support::FakeRewards rewards;
  // Bound by reference because the test reads the providers registered on it. Being declared after
  // the container it is destroyed first, so Dispose has to run before the body ends.
  c.BindInstance<game::IRewardsManager>(rewards);
  auto base = std::make_unique<Base>();
  Base& progress = *base;
  c.BindInstance<home::IDioramaProgress>(std::move(base));
  ArmoryInstaller installer;
  installer.InstallBindings(c);
  c.Initialize();
  auto& armory = c.Resolve<IArmoryManager>();
  // Cannon card 2 unlocks at segment 3 with the built-in tuning.
  EXPECT_FALSE(armory.IsCardUnlocked(2));
  // Cards are compared with the index plus one: 0 + 1 leaves card 2 locked, 2 + 1 reaches its
  // segment 3.
  progress.segment = 2;
  progress.OnSegmentCompleted.Invoke(nullptr);
  EXPECT_TRUE(armory.IsCardUnlocked(2));

  auto& unlocks = c.Resolve<game::ICardUnlockService>();
  EXPECT_FALSE(unlocks.IsCardUnlocked(7));
  unlocks.UnlockCard(7, game::ECardUnlockReason::Purchased);
  EXPECT_TRUE(armory.IsCardUnlocked(7));

  // A card given as a reward unlocks through the provider the collection added.
  ASSERT_EQ(rewards.providers.size(), 1u);
  EXPECT_EQ(rewards.providers[0]->DataType(), std::type_index(typeid(game::UnlockCardRewardConfig)));
  EXPECT_FALSE(armory.IsCardUnlocked(6));
  rewards.providers[0]->GiveReward(game::UnlockCardRewardConfig(6), game::EGameLocation::Shop, 1);
  EXPECT_TRUE(armory.IsCardUnlocked(6));
  c.Dispose();
}

}  // namespace
}  // namespace collection
