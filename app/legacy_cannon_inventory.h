#pragma once
// The level's view of the legacy cannon inventory: the cannon the first-time level fires is
// the inventory's equipped cannon item (its id and visual), kept in the preference store.

#include <memory>
#include <unordered_map>

#include "collection/player_inventory.h"
#include "level/cannon/cannon.h"

namespace app {

class LegacyCannonInventory final : public level::IOldCannonInventory {
 public:
  explicit LegacyCannonInventory(std::unique_ptr<collection::OldCannonInventory> inventory)
      : m_Inventory(std::move(inventory)) {}
  std::shared_ptr<level::ICannon> CurrentlyEquippedCannon() const override;
  collection::OldCannonInventory& Inventory() { return *m_Inventory; }

 private:
  std::unique_ptr<collection::OldCannonInventory> m_Inventory;
  // One cannon per item id, so that the level sees the same cannon each time it asks.
  mutable std::unordered_map<int, std::shared_ptr<level::ICannon>> m_Cannons;
};

}  // namespace app
