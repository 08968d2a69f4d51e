#pragma once
// One card as every subsystem sees it.

#include <string>

#include "collection/card_type.h"

namespace collection {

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
};

}  // namespace collection
