#pragma once
// The card collection as the task engine sees it: the cards a task may target, their names.

#include "foundation/tasks/i_task_cards.h"

namespace collection {

class IArmoryManager;

// Without the collection (null) it lists no cards and names none.
class ArmoryTaskCards final : public foundation::ITaskCards {
 public:
  explicit ArmoryTaskCards(const IArmoryManager* armory) : m_ArmoryManager(armory) {}

  std::vector<int> GetCardIds(foundation::TaskCardType type, bool unlockedOnly) const override;
  std::optional<std::string> GetCardNameKey(int cardId) const override;

 private:
  const IArmoryManager* m_ArmoryManager;
};

}  // namespace collection
