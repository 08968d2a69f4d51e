/*
 * Checks how the owned cannons and the equipped one are loaded from, repaired against and written
 * back to player prefs. Each test fills an in-memory prefs store, constructs an inventory over the
 * same four-item catalogue, and compares the stored text with what the inventory reports. Owned
 * ids are kept as JSON under the inventory's key, and the equipped id under that key plus
 * "_Equiped". Construction does the loading, so prefs must be filled first.
 */
#include <memory>

#include <gtest/gtest.h>

#include "collection/player_inventory.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_player_prefs.h"

namespace collection {
namespace {

std::shared_ptr<const InventoryItem> Cannon(int id, LegacyUnlockCondition condition) {
  auto item = std::make_shared<InventoryItem>();
  item->m_UniqueID = id;
  item->Name = "Cannon" + std::to_string(id);
  item->IsCannonItem = true;
  item->m_UnlockCondition = condition;
  return item;
}

// Each id equals its position. Items 0 and 2 are unlocked from the start, 1 needs games won and 3
// is a purchase.
InventoryItemList Cannons() {
  return InventoryItemList{{Cannon(0, LegacyUnlockCondition::UNLOCKED),
                            Cannon(1, LegacyUnlockCondition::GAMES_WON),
                            Cannon(2, LegacyUnlockCondition::UNLOCKED),
                            Cannon(3, LegacyUnlockCondition::IAP)}};
}

// With empty prefs the constructor grants item 0 alone, although item 2 is unlocked as well, and
// writes both keys immediately.
TEST(PlayerInventoryTest, FirstRunOwnsTheDefaultItem) {
  engine::prefs::MemoryPlayerPrefs prefs;
  const InventoryItemList items = Cannons();
  PlayerInventory inventory("cannons", items, prefs);
  EXPECT_EQ(prefs.GetString("cannons"), R"({"m_InventoryAssetIDs":[0]})");
  EXPECT_EQ(prefs.GetInt("cannons_Equiped", -1), 0);
  ASSERT_EQ(inventory.InventoryLength(), 1);
  EXPECT_EQ(inventory.CurrentlyEquipedItem()->m_UniqueID, 0);
}

TEST(PlayerInventoryTest, StoredInventoryAndUnknownEquippedId) {
  engine::prefs::MemoryPlayerPrefs prefs;
  prefs.SetString("cannons", R"({"m_InventoryAssetIDs":[2,9,0]})");
  prefs.SetInt("cannons_Equiped", 1);
  const InventoryItemList items = Cannons();
  engine::log::Capture log;
  PlayerInventory inventory("cannons", items, prefs);
  EXPECT_EQ(inventory.InventoryLength(), 2);  // 9 is not available
  // Equipped id 1 is not among the stored ids, so the fallback is the first owned item. Stored
  // order is kept, which makes that 2 and not 0.
  EXPECT_EQ(inventory.CurrentlyEquipedItem()->m_UniqueID, 2);
  EXPECT_TRUE(log.Contains("No item found for the ID : 1 - returning first object found in Items"));

  // Equipping an item that is not owned is refused with a log message.
  inventory.EquipItem(items.GetItemFromID(3));
  EXPECT_TRUE(log.Contains("The item Cannon3 is not possessed."));
  // Adds item 3, equips it and saves. The unknown id 9 disappears from the stored text at this
  // point, because the list is written from the items that were resolved.
  inventory.AddItem(items.GetItemFromID(3), true, true);
  EXPECT_EQ(prefs.GetString("cannons"), R"({"m_InventoryAssetIDs":[2,0,3]})");
  EXPECT_EQ(prefs.GetInt("cannons_Equiped", -1), 3);
  // The index is a position in the owned list [2,0,3], so item 3 is at 2.
  EXPECT_EQ(inventory.GetEquipedItemIndex(), 2);
}

// A parse failure logs one error and falls back to item 0 in memory, but must not overwrite the
// stored text: loading alone is no reason to destroy it.
TEST(PlayerInventoryTest, UnreadableStoredTextIsKeptUntilAChange) {
  engine::prefs::MemoryPlayerPrefs prefs;
  prefs.SetString("cannons", "{broken");
  const InventoryItemList items = Cannons();
  engine::log::Capture log;
  PlayerInventory inventory("cannons", items, prefs);
  EXPECT_EQ(log.Count(engine::log::Level::Error), 1u);
  EXPECT_EQ(inventory.CurrentlyEquipedItem()->m_UniqueID, 0);
  EXPECT_EQ(prefs.GetString("cannons"), "{broken");
}

// With purchases off, cannon 3 is not in the list at all, so unlocking everything appends just
// cannon 1 after 0 and 2. With purchases on, the same call yields all four.
TEST(OldCannonInventoryTest, PurchasedCannonsLeaveTheListWhenPurchasesAreOff) {
  engine::prefs::MemoryPlayerPrefs prefs;
  OldCannonInventory noStore(Cannons(), "old", prefs, /*isIapEnabled=*/false);
  EXPECT_EQ(noStore.CannonInventory().InventoryLength(), 2);  // 0 and 2 are unlocked
  noStore.UnlockAllCannons();
  EXPECT_EQ(prefs.GetString("old"), R"({"m_InventoryAssetIDs":[0,2,1]})");
  EXPECT_EQ(noStore.CurrentlyEquippedCannon()->m_UniqueID, 0);

  engine::prefs::MemoryPlayerPrefs other;
  OldCannonInventory store(Cannons(), "old", other, true);
  store.UnlockAllCannons();
  EXPECT_EQ(store.CannonInventory().InventoryLength(), 4);
}

}  // namespace
}  // namespace collection
