#pragma once
// The inventory's saved record and its service. Stored under "InventoryData" as the item names
// and their counts:
//
//   {"m_Items":{"DoubleShootPowerUp":2,"GatesPowerUp":1}}
//
// A name this build does not know is dropped on load (logged), so an older build reading a
// newer save keeps the items it knows.

#include <cstdint>
#include <map>

#include "collection/i_inventory_manager.h"
#include "foundation/save/base_data.h"

namespace foundation {
class DataManager;
}

namespace collection {

class InventoryData final : public foundation::Record<InventoryData> {
 public:
  static constexpr const char* kTypeName = "InventoryData";
  static constexpr const char* kFullTypeName = "Inventory.InventoryData";

  std::map<EInventoryID, std::int32_t> m_Items;

  // Per item the larger count; items only the other copy holds are added.
  void MergeWith(foundation::BaseData& other) override;
  void InitFromDefaults() override { m_Items.clear(); }
  nlohmann::ordered_json ToJson() const override;
  void PopulateFromJson(const nlohmann::ordered_json& json) override;
};

class InventoryManager final : public IInventoryManager {
 public:
  // Registers its record with the data manager (loaded with the others, or at once when the
  // load is over). Without one the record lives unsaved (tests).
  explicit InventoryManager(foundation::DataManager* dataManager);

  int GetItems(EInventoryID id) const override;
  void AddElement(EInventoryID id, int amount) override;
  void RemoveElement(EInventoryID id, int amount) override;

  InventoryData& Data() { return m_Data; }

 private:
  InventoryData m_Data;
};

}  // namespace collection
