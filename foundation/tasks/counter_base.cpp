/*
 * Adds to a counter only when its owner's gate agrees, then tells listeners.
 */
#include "foundation/tasks/counter_base.h"

namespace foundation {

void CounterBase::IncrementCount(int advanceAmount) {
  if (advanceAmount <= 0) return;
  if (!m_CanProgress || !m_CanProgress()) return;
  m_Count += advanceAmount;
  OnCounterProgress.Invoke();
}

}  // namespace foundation
