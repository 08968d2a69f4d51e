#pragma once
// The local server's PvP calls. The sync stores the caller's PvP data and each battle result
// once (its attack id acknowledged every time it is sent); unless the result's opponent was a
// generated rival (fallback_flow), it lands on the opponent as a received attack (RECEIVED, with
// its creation time and expiry). Acknowledged ids turn the caller's received attacks ACKED; a
// result that names an associated attack turns that attack, in the caller's own data, REVENGED,
// and itself lands on the original attacker as a new RECEIVED attack. Future opponents are drawn
// from the other players, leaving out those attacked in the last cooldown. With the switch off
// the sync answers enabled false and changes nothing.
//
// A result lands on its opponent only when it answers a match the server handed out (a proposed
// opponent, a player whose data it gave, or for a revenge or counter-attack the attacker of the
// caller's received attack it names, once), and, unless it answers the defender's own attack,
// only outside the defender's cooldown. A shield the defender holds turns a successful attack
// into one defended by the shield; only a successful attack takes bricks, no more than the
// defender's base holds (its current segment's bricks, and at most kMaxSegmentCost for each
// segment before it) and no more than kMaxStolenBricks. Every result is acknowledged all the
// same, so that the attacker's device lets go of it.
//
// Developer calls (with ServerSettings::developer only): reset the caller's PvP data, add a
// received attack, turn the switch on or off.

#include <cstdint>
#include <string>

#include "server/server_module.h"

namespace server {

class PvpModule final : public ServerModule {
 public:
  // A received attack is listed this long after its creation.
  static constexpr std::int64_t kSecondsUntilExpiry = 7 * 24 * 3600;
  // A player attacked is not proposed again as an opponent for this long.
  static constexpr std::int64_t kAttackCooldownSeconds = 300;
  static constexpr int kMaxFutureOpponents = 3;
  // A proposed match may be played this long.
  static constexpr std::int64_t kMatchLifetimeSeconds = 24 * 3600;
  // Above the dearest segment and the dearest base of the game's bases.
  static constexpr std::int64_t kMaxSegmentCost = 1000;
  static constexpr std::int64_t kMaxStolenBricks = 5000;

  void Open(ServerContext& context) override;
  void Routes(ServerContext& context) override;
  void DeleteUser(ServerContext& context, const std::string& userId) override;
};

}  // namespace server
