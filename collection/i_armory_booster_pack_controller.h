#pragma once
// Booster packs: duplicates of a few of the player's unlocked cards, won at the end of a level
// or granted as rewards, held until a presentation opens them all.

#include <vector>

#include "collection/i_armory_manager.h"
#include "engine/event.h"

namespace collection {

enum class BoosterPackSource : int { ArmoryScreenRv = 0, EndLevelSequence = 1, Season = 2 };

// The opened pack's duplicates per card, as the opening presentation shows them.
struct OpenedBoosterPack {
  CardAmounts Cards;
};

class IArmoryBoosterPackController {
 public:
  virtual ~IArmoryBoosterPackController() = default;
  // Packs held unopened.
  virtual int CollectedBoosterPacksAmount() const = 0;
  // Fills and holds one pack; an unknown source throws std::out_of_range.
  virtual void GiftBoosterPack(BoosterPackSource source) = 0;
  // Adds every held pack to the collection, in the order they were filled.
  virtual std::vector<OpenedBoosterPack> OpenBoosterPacks() = 0;

  // Raised for every pack filled.
  engine::Event<void()> OnBoosterPackCollected;
  engine::Event<void()> OnBoosterPacksOpened;
};

}  // namespace collection
