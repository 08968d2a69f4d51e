#include "platform/economy_tracking.h"

#include "engine/log/log.h"

namespace platform {

void EconomyTracking::TrackCoinsSeeding(int amount) {
  Send(ItemTransaction{"seeding", "coins", amount, amount});
}

void EconomyTracking::TrackItemTransaction(const std::string& placement, const std::string& item,
                                           int amount, int finalBalance) {
  Send(ItemTransaction{placement, item, amount, finalBalance});
}

void EconomyTracking::Send(ItemTransaction transaction) {
  engine::log::Info("Item transaction: placement {} item {} amount {} balance {}",
                    transaction.placement, transaction.item, transaction.amount,
                    transaction.balance);
  m_Transactions.push_back(std::move(transaction));
}

}  // namespace platform
