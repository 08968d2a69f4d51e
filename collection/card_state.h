#pragma once
// The mutable state of one card, shared by the live card and the saved record so that a change
// made through the card is in the record at the next save.

#include <cstdint>

namespace collection {

class CardState {
 public:
  CardState() = default;
  CardState(bool isUnlocked, std::int32_t remainingCoinsToLevelUp, std::int32_t level,
            std::int32_t rvsUsedToLevelUp)
      : IsUnlocked(isUnlocked),
        RemainingCoinsToLevelUp(remainingCoinsToLevelUp),
        Level(level),
        RvsUsedToLevelUp(rvsUsedToLevelUp) {}

  bool IsUnlocked = false;
  // Coins still to spend before the next level.
  std::int32_t RemainingCoinsToLevelUp = 0;
  std::int32_t Level = 1;
  // Rewarded videos watched towards the next level.
  std::int32_t RvsUsedToLevelUp = 0;

  // The video count takes no part: two devices that watched different videos towards the same
  // price hold the same card.
  bool operator==(const CardState& other) const {
    return IsUnlocked == other.IsUnlocked &&
           RemainingCoinsToLevelUp == other.RemainingCoinsToLevelUp && Level == other.Level;
  }
  std::int32_t Hash() const;

  // Another device's copy wins whole when it is further on (a higher level, or unlocked where
  // this one is locked); otherwise only the smaller remaining price is taken.
  void MergeWith(const CardState& other);
};

}  // namespace collection
