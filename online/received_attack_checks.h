#pragma once
// Received attacks come from other players through the server, so nothing in them is trusted:
// CheckReceivedAttacks mends a list as it arrives, before anything stores, shows or applies it.
//
//   - an attack without an id, or with the id of an attack already in the list, is dropped;
//   - stolen bricks below 0 count as 0 (a robbery never gives bricks back);
//   - the attacker's base index, segment and spent resources below 0 count as 0;
//   - an avatar id that is not a short name of plain characters becomes the default avatar (an
//     empty one, a player who never chose, without an error);
//   - an emoji id below 0 becomes 0 (the screens then show a random emoji of the list).
// Every mend is logged with the attack's id.

#include <string>
#include <vector>

#include "online/rpc/zyr_pvp_records.h"

namespace online {

inline constexpr const char* kDefaultAvatarId = "Avatar_Default";

// True for an avatar id a sprite may be looked up by: 1 to 64 letters, digits, '_', '-' or '.'.
bool IsPlainAvatarId(const std::string& avatarId);

// Mends one attack in place; false when it cannot be kept at all (no id).
bool CheckReceivedAttack(rpc::ZyrPvpReceivedAttack& attack);

// Mends every attack of the list and drops those that cannot be kept; returns how many were
// dropped.
int CheckReceivedAttacks(std::vector<rpc::ZyrPvpReceivedAttack>& attacks);

}  // namespace online
