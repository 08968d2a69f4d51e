/*
 * Keeps which legacy items the player owns and which one is equipped, and mirrors both in the
 * preference store. OldCannonInventory holds the list of available cannons and builds its
 * PlayerInventory on first use: the list is filtered, the stored ids are matched against it, then
 * unlocked cannons are added and the result saved. PlayerInventory stores raw pointers into that
 * list, so the list must stay in place and keep its items for as long as the inventory lives.
 * Ownership is decided by pointer, while the store holds only ids.
 */
#include "collection/player_inventory.h"

#include <algorithm>
#include <exception>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"

namespace collection {

const InventoryItem* InventoryItemList::GetItemFromID(int id) const {
  for (const auto& item : m_Items) {
    if (item && item->m_UniqueID == id) return item.get();
  }
  return nullptr;
}

// Each entry is read inside its own try block, so a missing id, a missing prefab or a wrong type
// drops that entry and the rest still load.
InventoryItemList InventoryItemList::CannonItemsFromJson(const nlohmann::json& asset) {
  InventoryItemList list;
  if (!asset.is_object() || !asset.contains("m_Items") || !asset["m_Items"].is_array()) {
    engine::log::Error("Cannon items: the asset has no m_Items list; no legacy cannon is available");
    return list;
  }
  for (const nlohmann::json& entry : asset["m_Items"]) {
    try {
      auto item = std::make_shared<InventoryItem>();
      item->m_UniqueID = entry.at("m_UniqueID").get<int>();
      item->Name = entry.value("Name", std::string("CannonItem_") + std::to_string(item->m_UniqueID));
      item->IsCannonItem = true;
      item->m_CannonVisualPrefab = entry.at("m_CannonVisualPrefab").get<std::string>();
      item->m_LocalizationKey = entry.value("m_LocalizationKey", std::string());
      // An entry without a condition becomes NONE, which IsUnlocked rejects, so UpdateInventory
      // does not grant it.
      const int condition = entry.value("m_UnlockCondition", static_cast<int>(LegacyUnlockCondition::NONE));
      // The range is checked before the cast: 4 (IAP) passes, while 5 or -1 throws and the catch
      // below drops the entry.
      if (condition < 0 || condition > static_cast<int>(LegacyUnlockCondition::IAP)) {
        throw std::out_of_range("m_UnlockCondition " + std::to_string(condition));
      }
      item->m_UnlockCondition = static_cast<LegacyUnlockCondition>(condition);
      list.m_Items.push_back(std::move(item));
    } catch (const std::exception& e) {
      engine::log::Error("Cannon items: an entry does not read and is left out: {}", e.what());
    }
  }
  return list;
}

PlayerInventory::PlayerInventory(std::string inventoryId, const InventoryItemList& itemList,
                                 engine::prefs::IPlayerPrefs& prefs)
    : m_ID(std::move(inventoryId)), m_AvailableItems(&itemList), m_Prefs(&prefs) {
  if (m_Prefs->HasKey(m_ID) && Load()) return;
  // A failed Load ends here too, so the default item is set up the same way for a first run and
  // for unreadable text.
  m_Items.clear();
  if (const InventoryItem* first = m_AvailableItems->GetItemFromID(c_DefaultItemID)) {
    m_Items.push_back(first);
    m_CurrentlyEquipedItem = first;
  }
  // Unreadable stored text stays until the inventory changes, so nothing is overwritten
  // merely by starting.
  if (!m_Prefs->HasKey(m_ID)) SaveInventory();
}

// Ids that are no longer available and repeated ids are skipped: with items 0 and 3 available,
// [0,3,3,9] gives items 0 and 3. Returns false only when the text does not parse or has the wrong
// shape.
bool PlayerInventory::Load() {
  try {
    const nlohmann::json json = nlohmann::json::parse(m_Prefs->GetString(m_ID));
    for (const nlohmann::json& id : json.at("m_InventoryAssetIDs")) {
      const InventoryItem* item = m_AvailableItems->GetItemFromID(id.get<int>());
      if (item && !Owns(item)) m_Items.push_back(item);
    }
  } catch (const std::exception& e) {
    engine::log::Error("The stored inventory {} does not read ({}); the default item is owned",
                       m_ID, e.what());
    // The loop may have added some items before the exception, so the partial list is dropped.
    m_Items.clear();
    return false;
  }
  // The equipped item is looked up among the owned ones, so this must follow the loop. An equipped
  // id that is not owned falls back to the first owned item.
  m_CurrentlyEquipedItem = GetItemFromID(m_Prefs->GetInt(m_ID + c_EquipedItemSuffix, 0));
  return true;
}

bool PlayerInventory::Owns(const InventoryItem* item) const {
  return item && std::find(m_Items.begin(), m_Items.end(), item) != m_Items.end();
}

// Compares addresses, not ids: a copy of an item with the same id is not available.
bool PlayerInventory::IsAvailable(const InventoryItem* item) const {
  if (!item) return false;
  for (const auto& available : m_AvailableItems->m_Items) {
    if (available.get() == item) return true;
  }
  return false;
}

// An item already owned returns at once, so equipIt has no effect on it; call EquipItem for that.
void PlayerInventory::AddItem(const InventoryItem* item, bool equipIt, bool saveInventory) {
  if (!item || Owns(item)) return;
  if (!IsAvailable(item)) {
    engine::log::Warning("The item {} is not available.", item->Name);
    return;
  }
  m_Items.push_back(item);
  // Must follow the push_back, because EquipItem refuses an item that is not owned. It writes the
  // equipped id at once, even when saveInventory is false.
  if (equipIt) EquipItem(item);
  if (saveInventory) SaveInventory();
}

void PlayerInventory::EquipItem(const InventoryItem* item) {
  if (!Owns(item)) {
    engine::log::Warning("The item {} is not possessed.", item ? item->Name : std::string());
    return;
  }
  m_CurrentlyEquipedItem = item;
  m_Prefs->SetInt(m_ID + c_EquipedItemSuffix, item->m_UniqueID);
}

void PlayerInventory::SaveInventory() {
  nlohmann::json ids = nlohmann::json::array();
  for (const InventoryItem* item : m_Items) ids.push_back(item->m_UniqueID);
  m_Prefs->SetString(m_ID, nlohmann::json{{"m_InventoryAssetIDs", ids}}.dump());
  m_Prefs->SetInt(m_ID + c_EquipedItemSuffix,
                  m_CurrentlyEquipedItem ? m_CurrentlyEquipedItem->m_UniqueID : c_DefaultItemID);
}

const InventoryItem* PlayerInventory::GetItemFromID(int id) const {
  for (const InventoryItem* item : m_Items) {
    if (item->m_UniqueID == id) return item;
  }
  engine::log::Warning("No item found for the ID : {} - returning first object found in Items", id);
  return m_Items.empty() ? nullptr : m_Items.front();
}

void PlayerInventory::SetCurrentlyEquipedItem(const InventoryItem* item) {
  m_CurrentlyEquipedItem = Owns(item) ? item : (m_Items.empty() ? nullptr : m_Items.front());
}

// m_Items never holds null, so with nothing equipped the search fails and gives -1.
int PlayerInventory::GetEquipedItemIndex() const {
  auto it = std::find(m_Items.begin(), m_Items.end(), m_CurrentlyEquipedItem);
  return it == m_Items.end() ? -1 : static_cast<int>(it - m_Items.begin());
}

OldCannonInventory::OldCannonInventory(InventoryItemList availableCannons,
                                       std::string cannonInventoryId,
                                       engine::prefs::IPlayerPrefs& prefs, bool isIapEnabled)
    : m_AvailableCannons(std::move(availableCannons)),
      m_CannonInventoryID(std::move(cannonInventoryId)),
      m_Prefs(&prefs),
      m_IsIapEnabled(isIapEnabled) {}

const InventoryItem* OldCannonInventory::CurrentlyEquippedCannon() {
  // The debug item wins without being owned or available, and the inventory is not even created
  // for it.
  if (m_DebugCannonItem) return m_DebugCannonItem.get();
  const InventoryItem* equipped = CannonInventory().CurrentlyEquipedItem();
  return equipped && equipped->IsCannonItem ? equipped : nullptr;
}

PlayerInventory& OldCannonInventory::CannonInventory() {
  if (!m_CannonInventory) {
    if (m_CannonInventoryID.empty()) m_CannonInventoryID = "OldCannonInventory";
    // Filtering comes before the inventory is built, since erasing items later could leave it with
    // dangling pointers.
    VerifyCannons();
    m_CannonInventory =
        std::make_unique<PlayerInventory>(m_CannonInventoryID, m_AvailableCannons, *m_Prefs);
    // UpdateInventory calls back into this method, so m_CannonInventory must already be set or the
    // calls would recurse without end.
    UpdateInventory();
  }
  return *m_CannonInventory;
}

const InventoryItemList& OldCannonInventory::AvailableCannons() {
  VerifyCannons();
  return m_AvailableCannons;
}

void OldCannonInventory::UpdateInventory() {
  PlayerInventory& inventory = CannonInventory();
  for (const auto& item : AvailableCannons().m_Items) {
    // Added without saving; the single SaveInventory after the loop stores them together. Owned
    // items are ignored, so running this repeatedly adds no duplicates.
    if (item && item->IsCannonItem && item->IsUnlocked()) inventory.AddItem(item.get(), false, false);
  }
  inventory.SaveInventory();
}

// Ignores the unlock conditions, but store cannons already removed by VerifyCannons stay out.
void OldCannonInventory::UnlockAllCannons() {
  PlayerInventory& inventory = CannonInventory();
  for (const auto& item : AvailableCannons().m_Items) {
    if (item) inventory.AddItem(item.get(), false, false);
  }
  inventory.SaveInventory();
  engine::log::Info("All cannons unlocked !");
}

void OldCannonInventory::VerifyCannons() {
  if (m_VerifiedCannons) return;
  // Set before the filtering so that the list is examined once, whether or not purchases are
  // enabled.
  m_VerifiedCannons = true;
  if (m_IsIapEnabled) return;
  auto& items = m_AvailableCannons.m_Items;
  items.erase(std::remove_if(items.begin(), items.end(),
                             [](const auto& item) {
                               return item && item->IsCannonItem &&
                                      item->m_UnlockCondition == LegacyUnlockCondition::IAP;
                             }),
              items.end());
}

}  // namespace collection
