#pragma once
// Counted items the player owns that are neither cards nor currencies: the four power-ups.
//
//   inventory.AddElement(EInventoryID::GatesPowerUp, 2);
//   inventory.RemoveElement(EInventoryID::GatesPowerUp, 1);   // 1 left
//   inventory.GetItems(EInventoryID::FireRatePowerUp);        // 0: never added

#include <optional>
#include <string_view>

namespace collection {

enum class EInventoryID : int {
  DoubleShootPowerUp = 0,
  FireRatePowerUp = 1,
  FasterFeverPowerUp = 2,
  GatesPowerUp = 3,
};

// The item's stored name ("GatesPowerUp"); "Unknown" for a value outside the list.
std::string_view InventoryIdName(EInventoryID id);
std::optional<EInventoryID> InventoryIdFromName(std::string_view name);

class IInventoryManager {
 public:
  virtual ~IInventoryManager() = default;
  // 0 for an item never added.
  virtual int GetItems(EInventoryID id) const = 0;
  // Adds without checking the sign; saves.
  virtual void AddElement(EInventoryID id, int amount) = 0;
  // Never below 0 (logged); an item never added is refused (logged). Saves in every case.
  virtual void RemoveElement(EInventoryID id, int amount) = 0;
};

}  // namespace collection
