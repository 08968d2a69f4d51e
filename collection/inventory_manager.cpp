/*
 * Keeps the item counts in one map inside the saved record, which the service reads and changes
 * directly. Adding and removing both end in a save of that record. In JSON the items go by name
 * rather than by number, so writing and loading both pass through the one name table.
 */
#include "collection/inventory_manager.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <string>

#include "engine/log/log.h"
#include "foundation/save/data_manager.h"

namespace collection {
namespace {

// The position is the enum's value: one lookup indexes by it and the other casts the index back,
// so the order must follow EInventoryID.
constexpr std::array<std::string_view, 4> kNames{"DoubleShootPowerUp", "FireRatePowerUp",
                                                 "FasterFeverPowerUp", "GatesPowerUp"};

}  // namespace

std::string_view InventoryIdName(EInventoryID id) {
  // A negative value turns into a huge index here and so also gives "Unknown".
  const auto index = static_cast<std::size_t>(id);
  return index < kNames.size() ? kNames[index] : std::string_view("Unknown");
}

std::optional<EInventoryID> InventoryIdFromName(std::string_view name) {
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    if (kNames[i] == name) return static_cast<EInventoryID>(i);
  }
  return std::nullopt;
}

void InventoryData::MergeWith(foundation::BaseData& other) {
  auto* copy = dynamic_cast<InventoryData*>(&other);
  if (!copy) return;
  // Taking the larger count keeps a repeated merge harmless: 2 here and 5 there gives 5, and
  // merging again still gives 5.
  for (const auto& [id, count] : copy->m_Items) {
    auto [it, added] = m_Items.emplace(id, count);
    if (!added) it->second = std::max(it->second, count);
  }
}

nlohmann::ordered_json InventoryData::ToJson() const {
  nlohmann::ordered_json items = nlohmann::ordered_json::object();
  for (const auto& [id, count] : m_Items) items[std::string(InventoryIdName(id))] = count;
  return {{"m_Items", items}};
}

void InventoryData::PopulateFromJson(const nlohmann::ordered_json& json) {
  auto it = json.find("m_Items");
  // A missing key leaves the present counts alone, while an explicit null empties them.
  if (it == json.end()) return;
  // Filled aside and moved in at the end, so a throw halfway leaves the old counts whole.
  std::map<EInventoryID, std::int32_t> items;
  if (!it->is_null()) {
    if (!it->is_object()) throw std::invalid_argument("m_Items is not an object: " + it->dump());
    for (auto item = it->begin(); item != it->end(); ++item) {
      const std::optional<EInventoryID> id = InventoryIdFromName(item.key());
      if (!id) {
        engine::log::Warning("Inventory: unknown item '{}' dropped", item.key());
        continue;
      }
      items[*id] = foundation::ReadInt32(item.value());
    }
  }
  m_Items = std::move(items);
}

InventoryManager::InventoryManager(foundation::DataManager* dataManager) {
  if (dataManager) dataManager->AddDataToSystem(m_Data);
}

int InventoryManager::GetItems(EInventoryID id) const {
  auto it = m_Data.m_Items.find(id);
  return it == m_Data.m_Items.end() ? 0 : it->second;
}

void InventoryManager::AddElement(EInventoryID id, int amount) {
  // Clamped to the 32-bit range rather than wrapping.
  std::int32_t& count = m_Data.m_Items[id];
  // Widened before adding, so 2147483647 + 1 cannot overflow and is then clamped back to
  // 2147483647.
  const std::int64_t sum = std::int64_t{count} + amount;
  count = static_cast<std::int32_t>(std::clamp<std::int64_t>(sum, INT32_MIN, INT32_MAX));
  m_Data.Save();
}

void InventoryManager::RemoveElement(EInventoryID id, int amount) {
  auto it = m_Data.m_Items.find(id);
  if (it == m_Data.m_Items.end()) {
    engine::log::Error("there is no {} in the inventory", InventoryIdName(id));
  } else {
    // Holding 2 and removing 3 gives -1, logged and set to 0. The entry stays in the map at 0, so
    // the item still counts as added.
    it->second -= amount;
    if (it->second < 0) {
      engine::log::Error("The player has not enough items to remove");
      it->second = 0;
    }
  }
  m_Data.Save();
}

}  // namespace collection
