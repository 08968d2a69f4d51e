/*
 * Keeps the ticket count and its flags in the saved record and tells listeners when the count is
 * written. Consume, Increment and SetAmount store through the record's saving setters first and
 * invoke OnNbSkipetsUpdated last, so a listener that asks the manager reads the value already
 * stored.
 */
#include "collection/skipets_manager.h"

#include <algorithm>
#include <climits>

#include "collection/i_products_manager.h"
#include "foundation/config/i_remote_config_reader.h"

namespace collection {

void SkipetsData::MergeWith(foundation::BaseData& other) {
  auto* copy = dynamic_cast<SkipetsData*>(&other);
  if (!copy) return;
  // Counts of 3 and 5 merge to 5, not 8, so merging the same record twice creates no tickets.
  m_OwnedAmount = std::max(m_OwnedAmount, copy->m_OwnedAmount);
  m_WereSkipetsPurchased = m_WereSkipetsPurchased || copy->m_WereSkipetsPurchased;
  m_IntroductionShown = m_IntroductionShown || copy->m_IntroductionShown;
  m_PacksShown = m_PacksShown || copy->m_PacksShown;
}

void SkipetsData::InitFromDefaults() {
  m_OwnedAmount = 0;
  m_WereSkipetsPurchased = false;
  m_IntroductionShown = false;
  m_PacksShown = false;
}

nlohmann::ordered_json SkipetsData::ToJson() const {
  return {{"OwnedAmount", m_OwnedAmount},
          {"WereSkipetsPurchased", m_WereSkipetsPurchased},
          {"IntroductionShown", m_IntroductionShown},
          {"PacksShown", m_PacksShown}};
}

void SkipetsData::PopulateFromJson(const nlohmann::ordered_json& json) {
  // A key absent from the JSON leaves its field at the value it already had.
  if (auto it = json.find("OwnedAmount"); it != json.end()) m_OwnedAmount = foundation::ReadInt32(*it);
  if (auto it = json.find("WereSkipetsPurchased"); it != json.end()) {
    m_WereSkipetsPurchased = foundation::ReadBool(*it);
  }
  if (auto it = json.find("IntroductionShown"); it != json.end()) {
    m_IntroductionShown = foundation::ReadBool(*it);
  }
  if (auto it = json.find("PacksShown"); it != json.end()) m_PacksShown = foundation::ReadBool(*it);
}

const SkipetsConfiguration& SkipetsSettings::GetConfig() const {
  // Cached on first use, with the struct's defaults when there is no reader; remote values that
  // arrive later are not picked up.
  if (!m_Configuration) {
    m_Configuration = m_Remote ? m_Remote->GetItemOrDefault<SkipetsConfiguration>()
                               : SkipetsConfiguration{};
  }
  return *m_Configuration;
}

SkipetsManager::SkipetsManager(const SkipetsSettings& settings, SkipetsData& data,
                               IProductsManager* productsManager)
    : m_SkipetsData(data), m_SkipetsSettings(settings) {
  if (productsManager) productsManager->ApplyProductsModifier(settings.ShopModifier());
}

bool SkipetsManager::Consume(int amount) {
  // With 2 tickets and 3 asked for, this returns before any save or event.
  if (NbSkipetsOwned() < amount) return false;
  m_SkipetsData.SetOwnedAmount(NbSkipetsOwned() - amount);
  OnNbSkipetsUpdated.Invoke(NbSkipetsOwned());
  return true;
}

void SkipetsManager::Increment(int amount) {
  // Clamped rather than wrapping past the 32-bit range.
  const long long sum = static_cast<long long>(NbSkipetsOwned()) + amount;
  m_SkipetsData.SetOwnedAmount(static_cast<std::int32_t>(std::clamp<long long>(sum, INT_MIN, INT_MAX)));
  // Set before the event, so a listener already sees the flag.
  m_SkipetsData.SetWereSkipetsPurchased(true);
  OnNbSkipetsUpdated.Invoke(NbSkipetsOwned());
}

// Unlike Increment, this leaves the purchase flag alone.
void SkipetsManager::SetAmount(int amount) {
  m_SkipetsData.SetOwnedAmount(amount);
  OnNbSkipetsUpdated.Invoke(NbSkipetsOwned());
}

}  // namespace collection
