#pragma once
// The owned-items inventory that held cannons before the card collection, kept in the
// preference store: under the inventory's key the owned ids as {"m_InventoryAssetIDs":[0,3]},
// under the key + "_Equiped" the equipped id. It still gives the cannon of the first-time
// level.
//
//   PlayerInventory inventory("cannons", available, prefs);  // a first run owns item 0
//   inventory.AddItem(available.GetItemFromID(3), /*equipIt=*/true, /*saveInventory=*/true);

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace engine::prefs {
class IPlayerPrefs;
}

namespace collection {

// How a legacy item was unlocked (not the card condition).
enum class LegacyUnlockCondition : int { UNLOCKED = 0, NONE = 1, TOTAL_KILLS = 2, GAMES_WON = 3, IAP = 4 };

struct InventoryItem {
  int m_UniqueID = 0;
  std::string Name;
  // Set for cannon items: their visual template, name key and unlock condition.
  bool IsCannonItem = false;
  std::string m_CannonVisualPrefab;
  std::string m_LocalizationKey;
  LegacyUnlockCondition m_UnlockCondition = LegacyUnlockCondition::NONE;

  bool IsUnlocked() const { return m_UnlockCondition == LegacyUnlockCondition::UNLOCKED; }
};

struct InventoryItemList {
  std::vector<std::shared_ptr<const InventoryItem>> m_Items;
  // The first item with that id, or null.
  const InventoryItem* GetItemFromID(int id) const;
  // The cannon items of an asset's "m_Items" ({"m_UniqueID", "Name", "m_CannonVisualPrefab",
  // "m_LocalizationKey", "m_UnlockCondition"}); an entry that does not read is logged and left
  // out.
  static InventoryItemList CannonItemsFromJson(const nlohmann::json& asset);
};

class PlayerInventory {
 public:
  static constexpr int c_DefaultItemID = 0;
  static constexpr const char* c_EquipedItemSuffix = "_Equiped";

  // Loads the stored inventory, or owns and equips item 0 and stores that.
  PlayerInventory(std::string inventoryId, const InventoryItemList& itemList,
                  engine::prefs::IPlayerPrefs& prefs);

  const std::string& ID() const { return m_ID; }
  const std::vector<const InventoryItem*>& Items() const { return m_Items; }

  void AddItem(const InventoryItem* item, bool equipIt, bool saveInventory);
  void EquipItem(const InventoryItem* item);
  void SaveInventory();
  // The owned item with that id, else (logged) the first owned item; null when none is owned.
  const InventoryItem* GetItemFromID(int id) const;
  const InventoryItem* CurrentlyEquipedItem() const { return m_CurrentlyEquipedItem; }
  // An owned item is equipped; anything else equips the first owned item. Nothing is stored.
  void SetCurrentlyEquipedItem(const InventoryItem* item);
  int GetEquipedItemIndex() const;
  int InventoryLength() const { return static_cast<int>(m_Items.size()); }

 private:
  bool Owns(const InventoryItem* item) const;
  bool IsAvailable(const InventoryItem* item) const;
  bool Load();

  std::string m_ID;
  const InventoryItem* m_CurrentlyEquipedItem = nullptr;
  const InventoryItemList* m_AvailableItems;
  std::vector<const InventoryItem*> m_Items;
  engine::prefs::IPlayerPrefs* m_Prefs;
};

// The cannon inventory of the first-time flow: the available cannons (those bought in the store
// leave the list when purchases are off) and the equipped cannon.
class OldCannonInventory {
 public:
  OldCannonInventory(InventoryItemList availableCannons, std::string cannonInventoryId,
                     engine::prefs::IPlayerPrefs& prefs, bool isIapEnabled);

  // The debug item when set, else the equipped item when it is a cannon, else null.
  const InventoryItem* CurrentlyEquippedCannon();
  PlayerInventory& CannonInventory();
  const InventoryItemList& AvailableCannons();
  // Owns every unlocked cannon of the list and stores the inventory.
  void UpdateInventory();
  // Owns every cannon of the list (a developer option).
  void UnlockAllCannons();

  void SetDebugCannon(std::shared_ptr<const InventoryItem> item) { m_DebugCannonItem = std::move(item); }

 private:
  void VerifyCannons();

  InventoryItemList m_AvailableCannons;
  std::string m_CannonInventoryID;
  std::shared_ptr<const InventoryItem> m_DebugCannonItem;
  std::unique_ptr<PlayerInventory> m_CannonInventory;
  engine::prefs::IPlayerPrefs* m_Prefs;
  bool m_IsIapEnabled;
  bool m_VerifiedCannons = false;
};

}  // namespace collection
