#pragma once
// What the player's base shows of the attacks other players made on it: whether server PvP is
// on, and the received attacks already presented (each planted as a flag on the base). The PvP
// manager implements it; the records are plain values checked by the base before use.

#include <cstdint>
#include <string>
#include <vector>

namespace online {

// A received attack already presented to the player.
struct ReceivedAttackFlagData {
  std::string AttackId;
  std::string RivalAvatar;  // the attacker's avatar id
  int StolenResources = 0;
  std::int64_t AttackDate = 0;  // seconds since the epoch
  bool AttackedBack = false;
};

// A received attack arriving from the server, not presented yet.
struct NewReceivedAttack {
  std::string Id;
  int StolenBricks = 0;
  std::int64_t CreatedAtUnix = 0;
  std::string AvatarId;  // the attacker's
};

// The attack just played to avenge a received one: a revenge avenges a robbery (its flag stands
// on a segment), a counter-attack an attack that stole nothing (its flag stands on the ground).
struct AvengedAttackFlagData {
  bool IsRevenge = false;
  std::string AttackId;     // the avenged received attack's id
  std::string RivalAvatar;  // the avenged attacker's avatar id
};

class IAttackFlagsSource {
 public:
  virtual ~IAttackFlagsSource() = default;
  virtual bool IsFeatureEnabled() const = 0;
  virtual std::vector<ReceivedAttackFlagData> GetProcessedAttacks() const = 0;
};

}  // namespace online
