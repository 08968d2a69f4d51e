/*
 * Runs queued tasks one at a time. AddSort arms a short delay when idle, Tick counts it down and
 * calls Next, and from then on each task's OnComplete event calls Next again until the queue is
 * empty.
 */
#include "foundation/ui/screen_queue_manager.h"

#include <algorithm>

namespace foundation {

ScreenQueueManager::~ScreenQueueManager() {
  if (m_Running) m_Running->OnComplete.Remove(m_RunningToken);
}

void ScreenQueueManager::AddSort(std::shared_ptr<IQueueableTask> task) {
  if (!task) return;
  const int priority = task->Priority();
  // The upper bound lies after equal priorities: adding 2 to 1, 2, 5 puts it just before the 5.
  auto at = std::upper_bound(
      m_Queue.begin(), m_Queue.end(), priority,
      [](int p, const std::shared_ptr<IQueueableTask>& t) { return p < t->Priority(); });
  m_Queue.insert(at, std::move(task));
  if (!m_InProgress && m_Queue.size() == 1 && !m_StartPending) {
    m_StartPending = true;
    m_StartWait = 0.0f;
  }
}

void ScreenQueueManager::Tick(float unscaledDeltaTime) {
  m_Finished.clear();
  if (!m_StartPending) return;
  m_StartWait += unscaledDeltaTime;
  if (m_StartWait < StartDelaySeconds) return;
  m_StartPending = false;
  if (!m_InProgress) Next(nullptr);
}

void ScreenQueueManager::Next(IQueueableTask* completed) {
  if (completed && m_Running.get() == completed) {
    completed->OnComplete.Remove(m_RunningToken);
    // Kept alive until the next tick: its own event dispatch is still on the stack.
    m_Finished.push_back(std::move(m_Running));
    m_RunningToken = 0;
  }
  if (m_Queue.empty()) {
    m_InProgress = false;
    return;
  }
  m_InProgress = true;
  m_Running = m_Queue.front();
  // Taken off the queue before Execute, because a task that completes at once re-enters Next,
  // which must find the following task in front.
  m_Queue.erase(m_Queue.begin());
  m_RunningToken = m_Running->OnComplete.Add([this](IQueueableTask* t) { Next(t); });
  m_Running->Execute();
}

}  // namespace foundation
