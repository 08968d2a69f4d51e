#pragma once
// The card type a task targets. Tasks store it as the number the card collection gives its card
// types, so that the task engine needs nothing of the collection: the collection's own task
// parts convert. The value is stored in saved tasks.

namespace foundation {

enum class TaskCardType : int { None = -1 };

}  // namespace foundation
