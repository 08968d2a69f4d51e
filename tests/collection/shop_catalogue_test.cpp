// The catalogue: which products can be bought, the order of sections, removal by store id,
// lower-cased ids, and what the asset reader refuses.

#include <gtest/gtest.h>

#include <fstream>
#include <set>

#include "collection/shop_catalogue.h"
#include "game/rewards/rewards_config_factory.h"
#include "game/rewards/i_rewards_manager.h"
#include "shop_fixtures.h"

namespace collection {
namespace {

using namespace test_support;
using T = EProductRewardType;

// Adapts the rewards factory to the callback that the asset readers take, so the tests parse
// rewards with the real factory.
RewardConfigReader Reader() {
  return [](const nlohmann::json& j) -> std::shared_ptr<game::IRewardConfig> {
    return game::RewardsConfigFactory::FromJson(j);
  };
}

TEST(ShopCatalogue, PurchasabilityFollowsTheKindsOfRewardsAndWhatIsOwned) {
  struct Case {
    const char* name;
    std::vector<std::pair<T, bool>> rewards;  // kind, owned
    bool purchasable;
  };
  // Uniques decide first: one owned unique blocks the product, and with none owned an owned
  // non-consumable does not matter. Without uniques, the product is blocked once all its
  // non-consumables are owned. Ownership of a consumable is ignored.
  const std::vector<Case> cases = {
      {"no rewards", {}, true},
      {"consumable owned", {{T::Consumable, true}}, true},
      {"consumable + non-consumable not owned", {{T::Consumable, false}, {T::NonConsumable, false}}, true},
      {"consumable + non-consumable owned", {{T::Consumable, false}, {T::NonConsumable, true}}, false},
      {"one of two non-consumables owned", {{T::NonConsumable, true}, {T::NonConsumable, false}}, true},
      {"unique owned beside a free non-consumable", {{T::Unique, true}, {T::NonConsumable, false}}, false},
      {"unique not owned beside an owned non-consumable", {{T::Unique, false}, {T::NonConsumable, true}}, true},
      {"one of two uniques owned", {{T::Unique, false}, {T::Unique, true}}, false},
  };
  for (const Case& c : cases) {
    ::test_support::FakeRewards owner;  // owns exactly the configs it is told
    std::vector<ProductRewardConfig> rewards;
    for (const auto& [kind, owned] : c.rewards) {
      // Each reward gets its own config object even though all use card id 1, because the fake
      // owner recognises configs by address. That is how one of two equal rewards can be owned.
      auto config = std::make_shared<game::UnlockCardRewardConfig>(1);
      if (owned) owner.owned.insert(config.get());
      rewards.push_back(Reward(config, kind));
    }
    // The catalogue is empty and there is no store: the answer depends on the product passed in
    // and on the owner.
    ProductsManager manager({}, &owner, nullptr);
    EXPECT_EQ(manager.CanBePurchased(*Product("p", rewards)), c.purchasable) << c.name;
  }
}

// SpecialOffer is missing from the section order, so it sorts ahead of the listed Coins and
// Skipets. Entries of one section keep their configured order, which puts offer_a before offer_b.
TEST(ShopCatalogue, SectionsFollowTheAssetOrderWithAnUnlistedSectionFirst) {
  ShopProductsConfiguration config;
  config.m_ShopSectionOrder = {EShopSection::Coins, EShopSection::Skipets};
  config.m_ShopProducts = {Entry(TicketsPack("tickets", 5), EShopSection::Skipets),
                           Entry(CoinsPack("coins", 100), EShopSection::Coins),
                           Entry(CoinsPack("offer_a", 1), EShopSection::SpecialOffer),
                           Entry(CoinsPack("offer_b", 1), EShopSection::SpecialOffer)};
  ProductsManager manager(config, nullptr, nullptr);
  manager.Initialize();
  std::vector<std::string> ids;
  for (const auto& entry : manager.ShopProducts()) ids.push_back(entry->Id());
  EXPECT_EQ(ids, (std::vector<std::string>{"offer_a", "offer_b", "coins", "tickets"}));
  // With two offers available, the first in the sorted list is the special offer.
  ASSERT_TRUE(manager.GetSpecialOffer());
  EXPECT_EQ(manager.GetSpecialOffer()->Id(), "offer_a");
}

TEST(ShopCatalogue, RemovingAnEntryDropsEveryProductOfItsIdEvenOneAddedAlone) {
  ShopProductsConfiguration config;
  config.m_ShopProducts = {Entry(CoinsPack("com.x", 100), EShopSection::Coins)};
  ProductsManager manager(config, nullptr, nullptr);
  manager.Initialize();
  // Adds a product without a shop entry. Its capitals are lowered on the way in, so it shares the
  // id com.x with the listed product, and both are kept: duplicates are not merged.
  ShopProductModifier addAlone;
  addAlone.m_ProductsToAdd = {CoinsPack("COM.X", 50)};
  manager.ApplyProductsModifier(addAlone);
  ASSERT_EQ(manager.Products().size(), 2u);

  ShopProductModifier remove;
  // A different object with 1 coin instead of 100 or 50, so the removal can match on nothing but
  // the id. It has to clear both products and the shop entry.
  remove.m_ShopProductsToRemove = {Entry(CoinsPack("com.x", 1), EShopSection::Coins)};
  manager.ApplyProductsModifier(remove);
  EXPECT_TRUE(manager.Products().empty());
  EXPECT_TRUE(manager.ShopProducts().empty());
  EXPECT_EQ(manager.GetProductConfigById("com.x"), nullptr);
}

// Ids are lowered when stored, but the lookup argument is not, so callers have to pass the
// lower-case form.
TEST(ShopCatalogue, IdsTypedWithCapitalsAreFoundLowerCased) {
  ShopProductsConfiguration config;
  config.m_ShopProducts = {Entry(CoinsPack("Com.Example.Coins_L", 100), EShopSection::Coins)};
  ProductsManager manager(config, nullptr, nullptr);
  manager.Initialize();
  EXPECT_NE(manager.GetProductConfigById("com.example.coins_l"), nullptr);
  EXPECT_EQ(manager.GetProductConfigById("Com.Example.Coins_L"), nullptr);
  EXPECT_EQ(manager.ShopProducts().front()->Id(), "com.example.coins_l");
}

TEST(ShopCatalogue, AModifierAppliedBeforeInitialiseKeepsItsEntriesAheadWithinASection) {
  ShopProductsConfiguration config;
  config.m_ShopSectionOrder = {EShopSection::Skipets, EShopSection::Coins};
  config.m_ShopProducts = {Entry(CoinsPack("coins", 100), EShopSection::Coins)};
  ProductsManager manager(config, nullptr, nullptr);
  ShopProductModifier tickets;
  tickets.m_ShopProductsToAdd = {Entry(TicketsPack("tickets_s", 5), EShopSection::Skipets)};
  // Applied while the manager has not loaded its configuration. Initialize must add the configured
  // entries to this one instead of replacing it, which the size of 2 confirms.
  manager.ApplyProductsModifier(tickets);
  manager.Initialize();
  ASSERT_EQ(manager.ShopProducts().size(), 2u);
  // Skipets comes first in the section order, so the ticket entry leads.
  EXPECT_EQ(manager.ShopProducts()[0]->Id(), "tickets_s");
}

TEST(ShopCatalogue, AnEntryWhoseUniqueRewardBecameOwnedLeavesAtTheNextRefresh) {
  ::test_support::FakeRewards owner;
  auto unlock = std::make_shared<game::UnlockCardRewardConfig>(7);
  ShopProductsConfiguration config;
  config.m_ShopProducts = {
      Entry(Product("offer", {Reward(unlock, T::Unique), Reward(std::make_shared<game::CoinsRewardConfig>(5))}),
            EShopSection::SpecialOffer),
      Entry(CoinsPack("coins", 100), EShopSection::Coins)};
  ProductsManager manager(config, &owner, nullptr);
  manager.Initialize();
  ASSERT_EQ(manager.ShopProducts().size(), 2u);
  // Ownership changes outside the manager; the refresh below makes it look again.
  owner.owned.insert(unlock.get());
  manager.UpdateProductsVisibility();
  ASSERT_EQ(manager.ShopProducts().size(), 1u);
  EXPECT_EQ(manager.ShopProducts()[0]->Id(), "coins");
  // The hidden offer also drops out of the lookup by id and is no longer the special offer, so no
  // route still leads to it.
  EXPECT_EQ(manager.GetProductConfigById("offer"), nullptr);
  EXPECT_EQ(manager.GetSpecialOffer(), nullptr);
}

// An empty price is not cached, so both early reads ask the store, giving 2 requests. The third
// read gets "$coins" and keeps it, and the fourth is answered from the cache, leaving the count at
// 3.
TEST(ShopCatalogue, ThePriceIsCachedOnceTheStoreGaveOne) {
  FakeStore store;
  store.ready = false;
  ShopProductsConfiguration config;
  config.m_ShopProducts = {Entry(CoinsPack("coins", 100), EShopSection::Coins)};
  ProductsManager manager(config, nullptr, &store);
  manager.Initialize();
  const auto& entry = manager.ShopProducts().front();
  EXPECT_EQ(entry->LocalizedPrice(), "");
  EXPECT_EQ(entry->LocalizedPrice(), "");
  EXPECT_EQ(store.priceRequests, 2);
  store.ready = true;
  EXPECT_EQ(entry->LocalizedPrice(), "$coins");
  EXPECT_EQ(entry->LocalizedPrice(), "$coins");
  EXPECT_EQ(store.priceRequests, 3);
}

// Builds one catalogue entry in the asset's form. The default section 1 is Coins. The extra braces
// around the reward and visual objects make each a list of one object.
nlohmann::json EntryJson(const std::string& id, const nlohmann::json& reward, int section = 1) {
  return {{"m_ProductConfig",
           {{"m_Id", id},
            {"m_Rewards", {{{"m_RewardConfig", reward}, {"m_ProductRewardProductRewardType", 0}}}}}},
          {"m_ShopSection", section},
          {"m_HeaderType", 1},
          {"m_VisualRewards", {{{"m_ItemIcon", "coins"}, {"m_View", "ShopItemViewWithAmount"}}}}};
}

// Refusal is per entry: of three, the ticket pack of amount 0 and the entry in section 2 are
// dropped with a message each, and the valid coin pack still loads.
TEST(ShopCatalogueAsset, ACoinOrTicketRewardOfNoAmountIsRefusedAtLoad) {
  engine::log::Capture log;
  const nlohmann::json asset = {
      {"m_ShopSectionOrder", {0, 1, 3}},
      {"m_ShopProducts",
       {EntryJson("com.a.coins", {{"$type", "Rewards.CoinsRewardConfig, Rewards"}, {"m_Amount", 1000}}),
        EntryJson("com.a.free", {{"$type", "Rewards.SkipetsRewardConfig, Rewards"}, {"m_Amount", 0}}, 3),
        EntryJson("com.a.section", {{"$type", "Rewards.CoinsRewardConfig, Rewards"}, {"m_Amount", 5}}, 2)}}};
  const ShopProductsConfiguration config = ReadShopProductsConfiguration(asset, Reader());
  ASSERT_EQ(config.m_ShopProducts.size(), 1u);
  EXPECT_EQ(config.m_ShopProducts[0]->m_ProductConfig->Id(), "com.a.coins");
  EXPECT_EQ(config.m_ShopProducts[0]->m_ProductConfig->Rewards()[0].RewardConfig()->Amount(), 1000);
  EXPECT_TRUE(log.Contains("'com.a.free' grants 0"));
  EXPECT_TRUE(log.Contains("section, header or label outside its list"));
  // The stored numbers 0, 1 and 3 map to these sections. They are not consecutive, which is why
  // section 2 above is refused.
  EXPECT_EQ(config.m_ShopSectionOrder,
            (std::vector<EShopSection>{EShopSection::SpecialOffer, EShopSection::Coins,
                                       EShopSection::Skipets}));
}

// The paths are relative, so the test has to run from the directory that contains assets.
TEST(ShopCatalogueAsset, TheShippedCatalogueAndTicketPacksRead) {
  for (const char* file : {"assets/store/ShopProductsConfiguration.json", "assets/store/SkipetsSettings.json"}) {
    std::ifstream in(file);
    ASSERT_TRUE(in) << file;
    const nlohmann::json asset = nlohmann::json::parse(in);
    engine::log::Capture log;
    // One file wraps a modifier and the other is a full configuration. The content, not the file
    // name, decides which reader is used.
    if (asset.contains("m_ShopModifier")) {
      const ShopProductModifier modifier = ReadShopProductModifier(asset["m_ShopModifier"], Reader());
      EXPECT_EQ(modifier.m_ShopProductsToAdd.size(), 2u) << file;
    } else {
      const ShopProductsConfiguration config = ReadShopProductsConfiguration(asset, Reader());
      EXPECT_GE(config.m_ShopProducts.size(), 3u) << file;
    }
    // The capture starts after parsing, so it holds what the reader itself logged for this file.
    EXPECT_EQ(log.Count(engine::log::Level::Error), 0u) << file;
  }
}

}  // namespace
}  // namespace collection
