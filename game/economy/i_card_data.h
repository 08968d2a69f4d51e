#pragma once
// One card as every subsystem sees it. Beyond the first members, each has an answer for a card
// that is only an id, a type and a level (rival cards, test doubles), so that implementations
// written for the battle keep compiling.

#include <string>

#include "game/economy/card_type.h"
#include "game/economy/unlock_condition.h"

namespace game {

// Duplicates needed to leave `level`: 3 at level 1 (and below), 5 x level - 5 from level 2 on,
// saturating at the largest int.
inline int RequiredCardsForLevel(int level) {
  if (level <= 1) return 3;
  if (level > 429496730) return 2147483647;
  return 5 * level - 5;
}

class ICardData {
 public:
  virtual ~ICardData() = default;
  virtual int Id() const = 0;
  // Id of the cannon, mob or champion configuration the card stands for.
  virtual int ReferenceId() const = 0;
  virtual CardType Type() const = 0;
  // The card's current level, 1 or more.
  virtual int Level() const = 0;
  virtual int MaxLevel() const = 0;
  virtual bool IsMaxLevel() const { return Level() >= MaxLevel(); }
  virtual std::string CardNameKey() const = 0;

  virtual std::string CardTrackingName() const { return CardNameKey(); }
  // The item under which economy analytics count the card.
  virtual std::string CardTrackingItemType() const { return CardTrackingName(); }
  virtual std::string CardDescriptionKey() const { return {}; }
  virtual std::string CardDetailSound() const { return {}; }
  virtual bool IsUnlocked() const { return true; }
  virtual UnlockCondition GetUnlockCondition() const { return {}; }
  // Coins still to pay for the next level.
  virtual int CurrentPrice() const { return 0; }
  // The full price of the current level.
  virtual int LevelPrice() const { return 0; }
  int GetPriceForCurrentLevel() const { return LevelPrice(); }
  // 0 right after a level-up, 1 when nothing remains to pay.
  virtual float Progress() const { return 0.0f; }
  // Duplicates needed for the next level.
  virtual int RequiredCardsToLevelUp() const { return RequiredCardsForLevel(Level()); }
  virtual int RvsUsedToLevelUp() const { return 0; }
  virtual std::string MainImage() const { return {}; }
  virtual std::string MainImageRival() const { return MainImage(); }
  virtual std::string ArtworkPrefab() const { return {}; }
};

}  // namespace game
