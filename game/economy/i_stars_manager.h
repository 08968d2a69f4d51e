#pragma once
// Stars, the player's ranking score: the count and where each batch came from.

#include <cstdint>

#include "engine/event.h"

namespace game {

// Where a batch of stars came from (flags).
enum class EStarsSource : int {
  None = 0,
  Diorama = 1,
  Cards = 2,
  Missions = 4,
  PiggyRace = 8,
  Cheat = 16,
  Season = 32,
};

class IStarsManager {
 public:
  virtual ~IStarsManager() = default;
  // rvUsed: a rewarded video raised the batch.
  virtual void AddStars(std::int32_t amount, EStarsSource source, bool rvUsed) = 0;
  virtual std::int32_t Stars() const = 0;
  // Raised after every batch with its source and amount.
  engine::Event<void(EStarsSource, std::int32_t)> onStarsCollected;
};

class ICHEATStarsManager {
 public:
  virtual ~ICHEATStarsManager() = default;
  // Adds the amount (it does not replace the count).
  virtual void CHEAT_SetStarsAmount(std::int32_t starsAmount) = 0;
};

}  // namespace game
