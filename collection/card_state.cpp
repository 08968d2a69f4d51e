/*
 * Hashes a card's state and merges in another copy of it. Hash reads the same three fields as
 * operator==, so equal states hash alike; a field added to one belongs in the other.
 */
#include "collection/card_state.h"

#include <algorithm>

namespace collection {

std::int32_t CardState::Hash() const {
  // Wrapping 32-bit arithmetic, done unsigned so that the overflow is defined.
  std::uint32_t h = IsUnlocked ? 1u : 0u;
  h = (h * 397u) ^ static_cast<std::uint32_t>(RemainingCoinsToLevelUp);
  h = (h * 397u) ^ static_cast<std::uint32_t>(Level);
  return static_cast<std::int32_t>(h);
}

void CardState::MergeWith(const CardState& other) {
  if (other.Level > Level || (!IsUnlocked && other.IsUnlocked)) {
    IsUnlocked = other.IsUnlocked;
    Level = other.Level;
    RemainingCoinsToLevelUp = other.RemainingCoinsToLevelUp;
    RvsUsedToLevelUp = other.RvsUsedToLevelUp;
    return;
  }
  // At equal levels, 50 coins left merged with 20 left gives 20.
  RemainingCoinsToLevelUp = std::min(RemainingCoinsToLevelUp, other.RemainingCoinsToLevelUp);
}

}  // namespace collection
