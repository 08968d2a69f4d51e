/*
 * Holds two amounts of resources: the balance in the saved record and a counter of what was
 * collected since the last commit. SaveCollectedResources moves the counter into the balance, and
 * Dispose does so a last time. Changes to the balance go through AddToBalance, while building,
 * theft and repair are handed to DioramaProgress. ResourceCollector feeds the counter by turning
 * damage taken into collection events.
 */
#include "home/diorama_manager.h"

#include <algorithm>
#include <cmath>

#include "devtools/i_diorama_cheats.h"
#include "engine/log/log.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "foundation/save/data_manager.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "game/economy/economy_math.h"
#include "game/economy/i_currency_manager.h"
#include "home/diorama_progress.h"
#include "home/diorama_progress_data.h"
#include "online/i_pvp_update_manager.h"

namespace home {

DioramaManager::DioramaManager(DioramaProgressData& data, DioramaProgress& progress,
                               const online::IPvpUpdateManager& pvpUpdateManager,
                               game::ICurrencyManager& currencyManager, DioramaManagerServices services)
    : m_DioramaProgress(progress),
      m_Services(services),
      m_PvpUpdateManager(pvpUpdateManager),
      m_CurrencyManager(currencyManager),
      m_Data(data) {
  if (m_Services.cheats) {
    AddToBalance(m_Services.cheats->ExtraStartingResources());
  } else {
    m_Data.Save();
  }
  if (m_Services.bonusLevel) {
    // The lambda captures the flag's pointer and not the manager, so the flag has to live as long
    // as the subscription.
    IBonusLevelFlag* bonus = m_Services.bonusLevel;
    m_CompletedToken = m_DioramaProgress.OnDioramaCompleted.Add(
        [bonus](const game::IDioramaProgressData*) { bonus->SetBonusLevelFlag(true); });
  }
  if (m_Services.dataManager) {
    m_ForgottenToken = m_Services.dataManager->OnLiveRecordsForgotten.Add(
        [this] { m_RecordsHandedOver = true; });
  }
}

DioramaManager::~DioramaManager() {
  // The second callback captures this manager and must not outlive it, so the progress rules and
  // the data manager have to be alive when the destructor runs.
  m_DioramaProgress.OnDioramaCompleted.Remove(m_CompletedToken);
  if (m_Services.dataManager) m_Services.dataManager->OnLiveRecordsForgotten.Remove(m_ForgottenToken);
}

void DioramaManager::AddToBalance(std::int64_t amount) {
  // The sum is made in 64 bits because two large ints, such as 2000000000 and 500000000, would
  // overflow before the clamp could act.
  m_Data.SetResources(game::ClampBalance(static_cast<std::int64_t>(m_Data.Resources()) + amount));
}

int DioramaManager::Resources() const {
  return m_Data.Resources();
}

void DioramaManager::SpendResources(int resourcesToSpend) {
  if (resourcesToSpend < 0) {
    engine::log::Error("Spending {} resources on the base is ignored", resourcesToSpend);
    return;
  }
  // Balance first, then progress, then the event, so listeners find both already updated.
  AddToBalance(-static_cast<std::int64_t>(resourcesToSpend));
  m_DioramaProgress.IncrementProgress(resourcesToSpend);
  OnResourcesSpent.Invoke(resourcesToSpend);
}

bool DioramaManager::CanSpendResources() const {
  return !m_Data.IsDamaged();
}

void DioramaManager::AttackAndStealResourcesFromDiorama(int resourcesToSteal) {
  if (resourcesToSteal < 0) {
    engine::log::Error("An attack stealing {} resources is ignored", resourcesToSteal);
    return;
  }
  m_DioramaProgress.DecreaseProgress(resourcesToSteal);
}

bool DioramaManager::CanDioramaBeRepaired() const {
  return m_Data.IsDamaged();
}

int DioramaManager::GetRepairPriceForDiorama(int dioramaIndex) const {
  const float factor = m_PvpUpdateManager.DioramaRepairPriceIncrementFactor();
  const float base = static_cast<float>(m_PvpUpdateManager.DioramaRepairBasePrice());
  // The price grows linearly with the index: factor 0.25, base 30 and index 1 give 1.25 × 30 =
  // 37.5, rounded down to 37. Index 0 costs the base price.
  const float price = std::floor((factor * static_cast<float>(dioramaIndex) + 1.0f) * base);
  // Checked before the cast, since converting an out-of-range float to int is undefined. NaN and
  // infinity give the maximum price, not a free repair.
  if (!std::isfinite(price) || price >= static_cast<float>(game::kMaxBalance)) {
    return static_cast<int>(game::kMaxBalance);
  }
  return price <= 0.0f ? 0 : static_cast<int>(price);
}

int DioramaManager::RepairPrice() const {
  return GetRepairPriceForDiorama(m_Data.DioramaIndex());
}

void DioramaManager::RepairDiorama() {
  if (!m_Data.IsDamaged()) {
    engine::log::Error("Repairing a diorama that isn't broken");
    return;
  }
  const int price = RepairPrice();
  if (m_CurrencyManager.Coins() < price) {
    engine::log::Error("Trying to spend more money than owned while repairing");
    return;
  }
  // Coins are taken before tracking, so the tracked balance is the one after payment.
  m_CurrencyManager.RemoveCoins(price);
  if (m_Services.economyTracking) {
    m_Services.economyTracking->TrackDioramaRepair(price, m_CurrencyManager.Coins());
  }
  m_DioramaProgress.RepairDiorama();
}

void DioramaManager::RepairDioramaBySpendingResources() {
  // Takes no coins, and does nothing on an undamaged base.
  if (m_Data.IsDamaged()) m_DioramaProgress.RepairDiorama();
}

void DioramaManager::OnResourceCollected(const OnResourceCollectedEvent& e) {
  CollectResources(e.Amount);
  onResourceCollected.Invoke(e);
}

void DioramaManager::CollectResources(int amount) {
  m_CollectedResources = game::ClampBalance(static_cast<std::int64_t>(m_CollectedResources) + amount);
}

void DioramaManager::ApplyMultiplierToCollectedResources(float multiplier) {
  // Fractions are dropped: 7 collected with a multiplier of 1.5 gives 10. A result that is NaN or
  // infinite empties the counter.
  const double value = std::floor(static_cast<double>(m_CollectedResources) * multiplier);
  m_CollectedResources = std::isfinite(value) ? game::ClampBalance(static_cast<std::int64_t>(
                                                    std::min(value, static_cast<double>(game::kMaxBalance))))
                                              : 0;
}

void DioramaManager::SaveCollectedResources() {
  if (m_RecordsHandedOver) {
    // The records belong to an account that is gone: nothing may reach the next one.
    m_CollectedResources = 0;
    return;
  }
  // Listeners get the collected amount without the cheat's extra: with 40 collected and 10 extra
  // the balance is raised by 50, but the event carries 40. The counter is cleared afterwards, so a
  // later Dispose does not credit the same resources twice.
  const int collected = m_CollectedResources;
  AddToBalance(collected);
  const int extra = m_Services.cheats ? m_Services.cheats->ExtraCollectedResourcesWhenEnteringMainMenu() : 0;
  AddToBalance(extra);
  OnCommitingCollectedResource.Invoke(collected);
  m_CollectedResources = 0;
  if (m_Services.cheats && m_Services.cheats->ShouldGoToNextDiorama()) {
    m_DioramaProgress.CHEAT_GoAlmostToNextDiorama();
    AddToBalance(1);
  }
}

void DioramaManager::CHEAT_AddResources(int amount) {
  AddToBalance(amount);
}

void DioramaManager::Dispose() {
  SaveCollectedResources();
}

void ResourceCollector::Inject(engine::di::Container& container) {
  // A collection that is already set is kept.
  if (!m_DioramaResourceCollection) {
    m_DioramaResourceCollection = &container.Resolve<IDioramaResourceCollection>();
  }
}

void ResourceCollector::OnTakenDamage(int damage) {
  if (damage <= 0) return;
  // Damage below the threshold is carried over to the next hit. With a threshold of 10, 7 stored
  // and 15 new make 22: two resources, and 2 stays stored. The threshold is also the divisor, so
  // it has to be above 0.
  const std::int64_t stored = static_cast<std::int64_t>(m_StoredDamage) + damage;
  if (stored < DamagePerResourceCollected) {
    m_StoredDamage = static_cast<int>(stored);
    return;
  }
  const int amount = static_cast<int>(stored / DamagePerResourceCollected);
  // The remainder is stored before the event goes out, so a listener that causes more damage
  // starts from the right value.
  m_StoredDamage = static_cast<int>(stored % DamagePerResourceCollected);
  if (m_DioramaResourceCollection) {
    m_DioramaResourceCollection->OnResourceCollected(OnResourceCollectedEvent{
        GetTransform().Position(), amount, ResourceCollectionSource::ResourceCollector});
  }
}

}  // namespace home
