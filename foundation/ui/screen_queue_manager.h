#pragma once
// Shows queued screens one after another: each task opens one screen and completes when that
// screen closes; the next task starts then. Tasks run by ascending priority.

#include <memory>
#include <vector>

#include "engine/event.h"
#include "foundation/ui/i_queueable_task.h"

namespace foundation {

class ScreenQueueManager {
 public:
  // The first run starts this long after the first task was queued while idle.
  static constexpr float StartDelaySeconds = 0.003f;

  ScreenQueueManager() = default;
  ~ScreenQueueManager();
  ScreenQueueManager(const ScreenQueueManager&) = delete;
  ScreenQueueManager& operator=(const ScreenQueueManager&) = delete;

  // Queues the task, keeping the m_Queue sorted by priority (equal priorities keep their order).
  // When idle and this is the only task, the run starts after the start delay.
  void AddSort(std::shared_ptr<IQueueableTask> task);

  // Starts the next task; `completed` (may be null) is the task that has just finished.
  void Next(IQueueableTask* completed);

  // Advances the start delay on unscaled time; the owner calls it once a frame.
  void Tick(float unscaledDeltaTime);

  bool InProgress() const { return m_InProgress; }
  std::size_t QueuedCount() const { return m_Queue.size(); }

 private:
  std::vector<std::shared_ptr<IQueueableTask>> m_Queue;
  bool m_InProgress = false;
  bool m_StartPending = false;
  float m_StartWait = 0.0f;
  std::shared_ptr<IQueueableTask> m_Running;
  engine::EventToken m_RunningToken = 0;
  std::vector<std::shared_ptr<IQueueableTask>> m_Finished;
};

}  // namespace foundation
