#pragma once
// A direct attack on another player, paid in coins from the profile screens and the opponent
// tooltip. The price is read again at the press (it may have changed while the screen was
// open, with the league) and the payment is checked before anything starts: an attack whose
// payment is refused starts nothing and spends nothing.

#include <string>

#include "online/rpc/zyr_pvp_records.h"

namespace foundation {
class IEconomyTracking;
}
namespace game {
class ICurrencyManager;
}  // namespace game

namespace online {

class ITruePvpManager;

enum class DirectAttackResult { Started, NotEnoughCoins, PaymentRefused, Unavailable };

// Pays GetAttackCost(DirectAttack), reports the spend (placement "level_start_pvp") and
// starts the attack on `player`.
DirectAttackResult PayAndStartDirectAttack(ITruePvpManager* pvp, game::ICurrencyManager* coins,
                                           foundation::IEconomyTracking* tracking, const rpc::ZyrPlayerData& player);

// Whether the server lets the player attack `player` now (yes when its answer carries no
// cooldown), and how long until it does.
bool StandardAttacksAllowed(const rpc::ZyrPlayerData& player);
int SecondsUntilStandardAttacksAllowed(const rpc::ZyrPlayerData& player);

}  // namespace online
