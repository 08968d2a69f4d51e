#pragma once
// Economy analytics: each item transaction is logged and kept in the order sent, until the
// analytics stand-in of the publisher SDK takes them.

#include <string>
#include <vector>

#include "foundation/tracking/i_economy_tracking.h"

namespace platform {

struct ItemTransaction {
  std::string placement;
  std::string item;
  int amount = 0;
  int balance = 0;
};

class EconomyTracking : public foundation::IEconomyTracking {
 public:
  void TrackCoinsSeeding(int amount) override;
  void TrackItemTransaction(const std::string& placement, const std::string& item, int amount,
                            int finalBalance) override;

  const std::vector<ItemTransaction>& Transactions() const { return m_Transactions; }

 private:
  void Send(ItemTransaction transaction);
  std::vector<ItemTransaction> m_Transactions;
};

}  // namespace platform
