/*
 * Answers tuning questions from one of two sets of values, chosen afresh on each call. Every
 * getter goes through V(), so the flag switches all the values together and a change to it shows
 * at the next call, with no copy to refresh. Values pass through as they stand, without clamping.
 */
#pragma once
// The PvP tuning both modes read: the remote item, read once at construction, unless the
// designer asset's override flag is set at the moment of the call.

#include "online/i_pvp_update_manager.h"
#include "online/pvp_configs.h"

namespace online {

class PvpUpdateManager final : public IPvpUpdateManager {
 public:
  PvpUpdateManager(PvpUpdateConfig remote, const PvpUpdateCheatConfig& asset)
      : m_Remote(remote), m_Asset(asset) {}

  float RivalShieldedChance() const override { return V().RivalShieldedChance; }
  float RivalDamagedChance() const override { return V().RivalDamagedChance; }
  int RivalDioramaIndexVariation() const override { return V().RivalDioramaIndexVariation; }
  int DioramaRepairBasePrice() const override { return V().DioramaRepairBasePrice; }
  float DioramaRepairPriceIncrementFactor() const override { return V().DioramaRepairPriceIncrementFactor; }
  int MinReceivedAttackFrequencyInMinutes() const override { return V().MinReceivedAttackFrequencyInMinutes; }
  int MaxReceivedAttackFrequencyInMinutes() const override { return V().MaxReceivedAttackFrequencyInMinutes; }
  int DailyMaxReceivedAttacksAmount() const override { return V().DailyMaxReceivedAttacksAmount; }
  int TotalMaxReceivedAttacksAmount() const override { return V().TotalMaxReceivedAttacksAmount; }
  int MinStolenResourcesPerReceivedAttack() const override { return V().MinStolenResourcesPerReceivedAttack; }
  int MaxStolenResourcesPerReceivedAttack() const override { return V().MaxStolenResourcesPerReceivedAttack; }
  float CollectShieldChance() const override { return V().CollectShieldChance; }

 private:
  // With 0.2 in the remote set and 0.5 in the asset, a getter gives 0.5 while the flag is set and
  // 0.2 once it is cleared.
  const PvpUpdateConfig& V() const { return m_Asset.m_ShouldOverrideQuorinTune ? m_Asset.Values : m_Remote; }

  PvpUpdateConfig m_Remote;
  // Held by reference, unlike the remote copy: the asset must outlive this object.
  const PvpUpdateCheatConfig& m_Asset;
};

}  // namespace online
