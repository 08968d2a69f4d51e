// The power-up inventory and the skip-ticket record and service: counts, refusals, merges and
// the stored forms.

#include <gtest/gtest.h>

#include "collection/inventory_manager.h"
#include "collection/skipets_manager.h"
#include "engine/log/log.h"
#include "foundation/config/i_remote_config_reader.h"

namespace collection {
namespace {

// Checks how owned counts change, both in memory and in their stored JSON. The managers write into
// data objects, and handlers on OnDirty or OnNbSkipetsUpdated note what a call announces, which
// tells a refusal from a change. Merging and parsing run on the data objects alone, with no
// manager involved. Each test builds its own objects, so no count carries over from one to the
// next.
TEST(InventoryManager, RemovingNeverGoesBelowZeroAndAnItemNeverAddedIsRefused) {
  engine::log::SetConsoleEnabled(false);
  InventoryManager inventory(nullptr);
  int saves = 0;
  inventory.Data().OnDirty.Add([&](foundation::BaseData&) { ++saves; });
  engine::log::Capture log;
  inventory.AddElement(EInventoryID::GatesPowerUp, 2);
  inventory.RemoveElement(EInventoryID::GatesPowerUp, 3);
  EXPECT_EQ(inventory.GetItems(EInventoryID::GatesPowerUp), 0);
  EXPECT_TRUE(log.Contains("The player has not enough items to remove"));
  inventory.RemoveElement(EInventoryID::FireRatePowerUp, 1);
  EXPECT_TRUE(log.Contains("there is no FireRatePowerUp in the inventory"));
  EXPECT_EQ(inventory.GetItems(EInventoryID::FireRatePowerUp), 0);
  // GetItems answers 0 for a missing item as well, so the map itself is checked: neither the
  // refused removal nor the read above may leave a zero entry behind.
  EXPECT_EQ(inventory.Data().m_Items.count(EInventoryID::FireRatePowerUp), 0u);
  // One add and two removals make three notifications, which fits one per call, with the refused
  // removal included.
  EXPECT_EQ(saves, 3);
  // Adding is unchecked: a negative amount lowers the count.
  inventory.AddElement(EInventoryID::DoubleShootPowerUp, 3);
  inventory.AddElement(EInventoryID::DoubleShootPowerUp, -1);
  EXPECT_EQ(inventory.GetItems(EInventoryID::DoubleShootPowerUp), 2);
}

TEST(InventoryData, MergeKeepsTheLargerCountPerItemAndTheStoredFormNamesItems) {
  InventoryData local;
  local.m_Items = {{EInventoryID::FireRatePowerUp, 4}, {EInventoryID::GatesPowerUp, 1}};
  InventoryData other;
  other.m_Items = {{EInventoryID::FireRatePowerUp, 1}, {EInventoryID::DoubleShootPowerUp, 2}};
  // FireRate is in both, so max(4, 1) = 4 stays. Gates exists only here and DoubleShoot only in
  // the other record, and both survive.
  local.MergeWith(other);
  EXPECT_EQ(local.m_Items.at(EInventoryID::FireRatePowerUp), 4);
  EXPECT_EQ(local.m_Items.at(EInventoryID::GatesPowerUp), 1);
  EXPECT_EQ(local.m_Items.at(EInventoryID::DoubleShootPowerUp), 2);
  EXPECT_EQ(local.ToJson().dump(),
            R"({"m_Items":{"DoubleShootPowerUp":2,"FireRatePowerUp":4,"GatesPowerUp":1}})");

  engine::log::SetConsoleEnabled(false);
  InventoryData loaded;
  // A name that matches no item is skipped without an error, so one entry is left. A known name
  // with a non-numeric count, as below, throws instead.
  loaded.PopulateFromJson(nlohmann::ordered_json::parse(
      R"({"m_Items":{"GatesPowerUp":3,"LaserPowerUp":9}})"));
  EXPECT_EQ(loaded.m_Items.size(), 1u);
  EXPECT_EQ(loaded.m_Items.at(EInventoryID::GatesPowerUp), 3);
  EXPECT_THROW(loaded.PopulateFromJson(nlohmann::ordered_json::parse(R"({"m_Items":{"GatesPowerUp":"x"}})")),
               std::invalid_argument);
}

class FixedRemote final : public foundation::IRemoteConfigReader {
 public:
  // Parentheses rather than braces: brace-initialising an nlohmann::json from another one can wrap
  // it in a one-element array.
  explicit FixedRemote(nlohmann::json item) : m_Item(std::move(item)) {}
  const nlohmann::json* FindItem(std::string_view name) const override {
    // The pointer refers to this object's own member, so the reader has to outlive whatever keeps
    // the result.
    return name == SkipetsConfiguration::kItemName ? &m_Item : nullptr;
  }

 private:
  nlohmann::json m_Item;
};

TEST(SkipetsManager, ConsumeIncrementAndSetAmountFollowTheirRules) {
  SkipetsSettings settings({}, nullptr);
  SkipetsData data;
  SkipetsManager skipets(settings, data, nullptr);
  std::vector<int> updates;
  skipets.OnNbSkipetsUpdated.Add([&](int n) { updates.push_back(n); });

  EXPECT_FALSE(skipets.Consume(1));
  EXPECT_TRUE(updates.empty());
  EXPECT_FALSE(skipets.CanSkip());

  skipets.SetAmount(1);
  // SetAmount leaves the purchased flag alone, while Increment further down sets it.
  EXPECT_FALSE(skipets.WereSkipetsPurchased());
  EXPECT_TRUE(skipets.CanSkip());
  EXPECT_TRUE(skipets.Consume(1));
  EXPECT_EQ(skipets.NbSkipetsOwned(), 0);

  skipets.Increment(5);
  EXPECT_TRUE(skipets.WereSkipetsPurchased());
  // A request above the balance is refused whole: 5 stay owned, not 0.
  EXPECT_FALSE(skipets.Consume(6));
  EXPECT_EQ(skipets.NbSkipetsOwned(), 5);
  // The entries come from SetAmount(1), Consume(1) and Increment(5). The two refused calls to
  // Consume added none.
  EXPECT_EQ(updates, (std::vector<int>{1, 0, 5}));

  // A reward of 2 tickets granted with multiplier 3 adds 6.
  SkipetsRewardProvider provider(skipets);
  static_cast<game::IRewardProvider&>(provider).GiveReward(game::SkipetsRewardConfig(2),
                                                           game::EGameLocation::Shop, 3);
  EXPECT_EQ(skipets.NbSkipetsOwned(), 11);
}

TEST(SkipetsManager, TicketsCannotBeSpentWhileTheFeatureIsOff) {
  FixedRemote remote(nlohmann::json::object({{"SkipetsActive", false}}));
  SkipetsSettings settings({}, &remote);
  SkipetsData data;
  SkipetsManager skipets(settings, data, nullptr);
  skipets.Increment(3);
  // Three tickets are owned, so it is the switched-off feature alone that makes this false.
  EXPECT_FALSE(skipets.CanSkip());
  EXPECT_EQ(skipets.IntroductionPopupLevel(), 10);
}

TEST(SkipetsData, MergeTakesTheLargerCountAndOrsTheFlags) {
  SkipetsData local;
  local.PopulateFromJson(nlohmann::ordered_json::parse(R"({"OwnedAmount":7,"PacksShown":true})"));
  SkipetsData other;
  other.PopulateFromJson(nlohmann::ordered_json::parse(R"({"OwnedAmount":3,"IntroductionShown":true})"));
  int saves = 0;
  // Subscribed after the record is populated, so that only notifications raised by the merge would
  // be counted.
  local.OnDirty.Add([&](foundation::BaseData&) { ++saves; });
  local.MergeWith(other);
  EXPECT_EQ(saves, 0);
  EXPECT_EQ(local.ToJson().dump(),
            R"({"OwnedAmount":7,"WereSkipetsPurchased":false,"IntroductionShown":true,"PacksShown":true})");
  InventoryData notTickets;
  // A record of another type is ignored, and the ticket count stays as it was.
  local.MergeWith(notTickets);
  EXPECT_EQ(local.OwnedAmount(), 7);
}

}  // namespace
}  // namespace collection
