/*
 * Sells and starts a direct attack in a fixed order: availability, price against balance, payment,
 * check of the payment, tracking, attack. A failed check logs and returns its own result, so the
 * attack call is reached only after the balance has dropped by the price. The two cooldown helpers
 * treat absent data as no cooldown.
 */
#include "online/direct_attack.h"

#include "engine/log/log.h"
#include "foundation/tracking/i_economy_tracking.h"
#include "game/economy/i_currency_manager.h"
#include "online/i_true_pvp_manager.h"

namespace online {

DirectAttackResult PayAndStartDirectAttack(ITruePvpManager* pvp, game::ICurrencyManager* coins,
                                           foundation::IEconomyTracking* tracking, const rpc::ZyrPlayerData& player) {
  if (!pvp || !coins || !pvp->IsFeatureEnabled()) {
    engine::log::Error("Direct attack: server PvP is off; nothing starts");
    return DirectAttackResult::Unavailable;
  }
  const int price = pvp->GetAttackCost(TruePvpAttackType::DirectAttack);
  const std::int32_t before = coins->Coins();
  // A negative price is turned away here too, so RemoveCoins() is never asked for a negative
  // amount.
  if (price < 0 || before < price) {
    engine::log::Error("Direct attack: the price is {} coins and {} are held; nothing starts", price, before);
    return DirectAttackResult::NotEnoughCoins;
  }
  coins->RemoveCoins(price);
  const std::int32_t after = coins->Coins();
  // The balance itself shows whether the payment went through: 500 held and a price of 120 must
  // leave 380.
  if (static_cast<std::int64_t>(before) - price != after) {
    engine::log::Error("Direct attack: the payment of {} coins was refused ({} held before, {} after); nothing starts",
                       price, before, after);
    return DirectAttackResult::PaymentRefused;
  }
  if (tracking) tracking->TrackPvpAttack("DirectAttack", price, after);
  pvp->Attack(player, TruePvpAttackType::DirectAttack);
  // The name serves only the log line, so absent player data does not stop the attack.
  const std::string name = player.PlayerData_ ? player.PlayerData_->DisplayName : std::string("an unknown player");
  engine::log::Info("Direct attack on {} for {} coins", name, price);
  return DirectAttackResult::Started;
}

bool StandardAttacksAllowed(const rpc::ZyrPlayerData& player) {
  // A server answer without cooldown data forbids nothing.
  return !player.CooldownData || player.CooldownData->StandardAttacksAllowed;
}

int SecondsUntilStandardAttacksAllowed(const rpc::ZyrPlayerData& player) {
  if (!player.CooldownData) return 0;
  // A negative count becomes 0: -5 gives 0, 90 stays 90.
  return player.CooldownData->SecsUntilStandardAttacksAllowed > 0 ? player.CooldownData->SecsUntilStandardAttacksAllowed
                                                                  : 0;
}

}  // namespace online
