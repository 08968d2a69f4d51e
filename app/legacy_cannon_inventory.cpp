/*
 * Wraps the inventory's equipped item as a level cannon, built on first request and reused for
 * that item id.
 */
#include "app/legacy_cannon_inventory.h"

namespace app {

std::shared_ptr<level::ICannon> LegacyCannonInventory::CurrentlyEquippedCannon() const {
  const collection::InventoryItem* item = m_Inventory->CurrentlyEquippedCannon();
  if (!item) return nullptr;
  // An id seen for the first time gets an empty entry here, which the next line fills.
  std::shared_ptr<level::ICannon>& cannon = m_Cannons[item->m_UniqueID];
  if (!cannon) cannon = std::make_shared<level::CannonItem>(item->m_UniqueID, item->m_CannonVisualPrefab);
  return cannon;
}

}  // namespace app
