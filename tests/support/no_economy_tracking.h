#pragma once
// An economy tracking that keeps nothing: for tests whose subject reports its transactions
// but whose checks are elsewhere.

#include <cstdint>
#include <optional>
#include <string>

#include "foundation/tracking/i_economy_tracking.h"

namespace test_support {

struct NoEconomyTracking final : foundation::IEconomyTracking {
  void TrackTransaction(const std::string&, const std::optional<std::string>&, const std::string&,
                        std::int64_t, std::int64_t,
                        const std::optional<foundation::TransactionCost>&) override {}
};

}  // namespace test_support
