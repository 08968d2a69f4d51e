#pragma once
// Local-mode PvP as the received-attacks presentation uses it: attacks on the player's base
// simulated on the device from a schedule of generated rivals. In server mode NullPvpManager
// stands in (nothing is ever due).

#include <vector>

#include "online/i_true_pvp_manager.h"

namespace online {

class IReceivedAttacksProvider {
 public:
  virtual ~IReceivedAttacksProvider() = default;
  // Both land the attacks that are due first.
  virtual bool ExistsNonProcessedAttacks() = 0;
  virtual std::vector<ReceivedAttackData> ReceivedAttacks() = 0;
  virtual void MarkAttacksAsPresented() = 0;
  virtual void CHEAT_TriggerOneAttack() = 0;
  virtual void CHEAT_TriggerOneAttackInOneMinute() = 0;
};

class IPvpManager {
 public:
  virtual ~IPvpManager() = default;
  virtual bool ExistsNonPresentedAttacks() = 0;
  // Applies the landed attacks to the base and the shields, once, and returns them.
  virtual std::vector<ReceivedAttackData> ProcessReceivedAttacks() = 0;
};

class NullPvpManager final : public IPvpManager {
 public:
  bool ExistsNonPresentedAttacks() override { return false; }
  std::vector<ReceivedAttackData> ProcessReceivedAttacks() override { return {}; }
};

}  // namespace online
