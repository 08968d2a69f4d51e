#pragma once
// The PvP tuning values shared by both PvP modes. Until the PvP service reads them from the
// remote item and the designer asset, every value is its coded default.

namespace online {

class IPvpUpdateManager {
 public:
  virtual ~IPvpUpdateManager() = default;
  virtual float RivalShieldedChance() const { return 0.5f; }
  virtual float RivalDamagedChance() const { return 0.3f; }
  virtual int RivalDioramaIndexVariation() const { return 5; }
  virtual int DioramaRepairBasePrice() const { return 1000; }
  virtual float DioramaRepairPriceIncrementFactor() const { return 0.1f; }
  virtual int MinReceivedAttackFrequencyInMinutes() const { return 30; }
  virtual int MaxReceivedAttackFrequencyInMinutes() const { return 240; }
  virtual int DailyMaxReceivedAttacksAmount() const { return 5; }
  virtual int TotalMaxReceivedAttacksAmount() const { return 10; }
  virtual int MinStolenResourcesPerReceivedAttack() const { return 25; }
  virtual int MaxStolenResourcesPerReceivedAttack() const { return 50; }
  virtual float CollectShieldChance() const { return 0.4f; }
};

// The coded defaults, bound until the PvP installer binds the tuned values.
class DefaultPvpUpdateManager final : public IPvpUpdateManager {};

}  // namespace online
