#pragma once
// The task engine keeps card types as their numbers; these convert.

#include "collection/card_type.h"
#include "foundation/tasks/task_card_type.h"

namespace collection {

inline foundation::TaskCardType ToTaskCardType(CardType type) {
  return static_cast<foundation::TaskCardType>(static_cast<int>(type));
}
inline CardType FromTaskCardType(foundation::TaskCardType type) {
  return static_cast<CardType>(static_cast<int>(type));
}

}  // namespace collection
