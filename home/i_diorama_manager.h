#pragma once
// The player's building resources: the saved balance, spending it on the base, the attack that
// robs the base, and the coin repair of a robbed base.

#include "engine/event.h"

namespace home {

class IDioramaManager {
 public:
  virtual ~IDioramaManager() = default;
  // Raised after each spend with the amount.
  engine::Event<void(int)> OnResourcesSpent;

  virtual int Resources() const = 0;
  // Callers pass amounts they hold.
  virtual void SpendResources(int resourcesToSpend) = 0;
  // Not while the base is damaged.
  virtual bool CanSpendResources() const = 0;
  // Takes filled progress back and marks the base damaged; the balance is not touched.
  virtual void AttackAndStealResourcesFromDiorama(int resourcesToSteal) = 0;
  virtual bool CanDioramaBeRepaired() const = 0;
  // Repairs for RepairPrice coins; refused (logged) when not damaged or not affordable.
  virtual void RepairDiorama() = 0;
  // Repairs at no cost (the spending run when server PvP is on).
  virtual void RepairDioramaBySpendingResources() = 0;
  virtual int RepairPrice() const = 0;
};

class ICHEATDioramaManager {
 public:
  virtual ~ICHEATDioramaManager() = default;
  virtual void CHEAT_AddResources(int amount) = 0;
};

}  // namespace home
