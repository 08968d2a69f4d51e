#pragma once
// The task engine keeps card types as their numbers; these convert.

#include "foundation/tasks/task_card_type.h"
#include "game/economy/card_type.h"

namespace collection {

inline foundation::TaskCardType ToTaskCardType(game::CardType type) {
  return static_cast<foundation::TaskCardType>(static_cast<int>(type));
}
inline game::CardType FromTaskCardType(foundation::TaskCardType type) {
  return static_cast<game::CardType>(static_cast<int>(type));
}

}  // namespace collection
