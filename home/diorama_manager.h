#pragma once
// The service of the player's building resources (bricks): the saved balance, spending on the
// base, the attack that robs it, the coin repair, and the resources collected during a level,
// which stay uncommitted until the level's rewards commit or drop them. Disposal commits what is
// still collected, unless the saved records were handed over to another account meanwhile
// (log-out, keeping the other account's progress): then it writes nothing.

#include "engine/di/container.h"
#include "engine/event.h"
#include "engine/scene/component.h"
#include "engine/scene/object.h"
#include "home/i_diorama_manager.h"
#include "home/i_diorama_progress.h"

namespace devtools {
class IDioramaCheats;
}
namespace foundation {
class DataManager;
class IEconomyTracking;
}  // namespace foundation
namespace online {
class IPvpUpdateManager;
}

namespace game {
class ICurrencyManager;
}  // namespace game

namespace home {
class DioramaProgress;
class DioramaProgressData;

// The level loop's bonus-level flag: the level after a completed base is a bonus level.
class IBonusLevelFlag {
 public:
  virtual ~IBonusLevelFlag() = default;
  virtual void SetBonusLevelFlag(bool value) = 0;
};

struct DioramaManagerServices {
  devtools::IDioramaCheats* cheats = nullptr;
  IBonusLevelFlag* bonusLevel = nullptr;
  foundation::IEconomyTracking* economyTracking = nullptr;
  // Tells when the records were handed to another account; none in tools and tests.
  foundation::DataManager* dataManager = nullptr;
};

class DioramaManager final : public IDioramaResourceCollection,
                             public IDioramaManager,
                             public ICHEATDioramaManager,
                             public engine::di::IDisposable {
 public:
  DioramaManager(DioramaProgressData& data, DioramaProgress& progress,
                 const online::IPvpUpdateManager& pvpUpdateManager,
                 game::ICurrencyManager& currencyManager, DioramaManagerServices services = {});
  ~DioramaManager() override;
  DioramaManager(const DioramaManager&) = delete;
  DioramaManager& operator=(const DioramaManager&) = delete;

  // IDioramaResourceCollection
  int CollectedResources() const override { return m_CollectedResources; }
  void OnResourceCollected(const OnResourceCollectedEvent& e) override;
  void ApplyMultiplierToCollectedResources(float multiplier) override;
  void SaveCollectedResources() override;
  void ResetCollectedResources() override { m_CollectedResources = 0; }
  void CollectResources(int amount);

  // IDioramaManager
  int Resources() const override;
  void SpendResources(int resourcesToSpend) override;
  bool CanSpendResources() const override;
  void AttackAndStealResourcesFromDiorama(int resourcesToSteal) override;
  bool CanDioramaBeRepaired() const override;
  void RepairDiorama() override;
  void RepairDioramaBySpendingResources() override;
  int RepairPrice() const override;
  int GetRepairPriceForDiorama(int dioramaIndex) const;

  void CHEAT_AddResources(int amount) override;

  // Commits what is still collected.
  void Dispose() override;
  bool RecordsHandedOver() const { return m_RecordsHandedOver; }

 private:
  void AddToBalance(std::int64_t amount);

  DioramaProgress& m_DioramaProgress;
  DioramaManagerServices m_Services;
  const online::IPvpUpdateManager& m_PvpUpdateManager;
  game::ICurrencyManager& m_CurrencyManager;
  DioramaProgressData& m_Data;
  int m_CollectedResources = 0;
  bool m_RecordsHandedOver = false;
  engine::EventToken m_CompletedToken = 0;
  engine::EventToken m_ForgottenToken = 0;
};

// On an attackable level structure: one collected resource per 100 damage it takes, the
// remainder carried over to its next hit. Whoever builds the structure hands each hit's damage
// to OnTakenDamage (the structure's damage event belongs to the battle).
class ResourceCollector : public engine::Component {
 public:
  static constexpr int DamagePerResourceCollected = 100;

  IDioramaResourceCollection* m_DioramaResourceCollection = nullptr;

  void Inject(engine::di::Container& container) override;

  // Negative damage is ignored.
  void OnTakenDamage(int damage);
  int StoredDamage() const { return m_StoredDamage; }

 private:
  int m_StoredDamage = 0;
};

}  // namespace home
