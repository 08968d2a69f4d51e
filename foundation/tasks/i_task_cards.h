#pragma once
// What tasks need of the card collection: the cards a task may target and their names. The
// collection implements it; without one, card-targeted tasks are refused and the target card's
// name is empty.

#include <optional>
#include <string>
#include <vector>

#include "foundation/tasks/task_card_type.h"

namespace foundation {

class ITaskCards {
 public:
  virtual ~ITaskCards() = default;
  // The ids of the cards of the type in catalogue order, all of them or only the unlocked ones;
  // -1 stands for an entry the collection lists without a card.
  virtual std::vector<int> GetCardIds(TaskCardType type, bool unlockedOnly) const = 0;
  // The localisation key of the card's name; none for an unknown id.
  virtual std::optional<std::string> GetCardNameKey(int cardId) const = 0;
};

}  // namespace foundation
