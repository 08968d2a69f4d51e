/*
 * Queues tasks by priority and checks that they run one at a time, the lowest number first, each
 * next one started by the completion of the one before. Fake tasks write their priority into a
 * shared log when executed, so the log's order is the run order. Time enters through Tick, which
 * is needed to begin a run but not to move from one task to the next. The final test puts real
 * screens behind the tasks, where closing the screen is what completes its task.
 */
#include "foundation/ui/screen_queue_manager.h"

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace foundation {
namespace {

// A task that records when it runs and completes when the test says so.
class FakeTask : public IQueueableTask {
 public:
  FakeTask(int priority, std::vector<int>& log) : m_Priority(priority), m_Log(log) {}
  int Priority() const override { return m_Priority; }
  void Execute() override { m_Log.push_back(m_Priority); }
  // Passes the task itself to the listeners. The test calls this by hand, so a task stays running
  // for as long as the test needs.
  void Finish() { OnComplete.Invoke(this); }

 private:
  int m_Priority;
  // Held by reference, so the log must outlive the tasks; the tests declare it before the queue
  // and the tasks.
  std::vector<int>& m_Log;
};

TEST(ScreenQueueManagerTest, RunsTasksInPriorityOrderOneAfterAnother) {
  std::vector<int> started;
  ScreenQueueManager queue;
  auto t5 = std::make_shared<FakeTask>(5, started);
  auto t1 = std::make_shared<FakeTask>(1, started);
  auto t3 = std::make_shared<FakeTask>(3, started);
  queue.AddSort(t5);
  queue.AddSort(t1);
  queue.AddSort(t3);
  EXPECT_TRUE(started.empty());  // the run starts after the start delay
  queue.Tick(0.001f);
  EXPECT_TRUE(started.empty());
  queue.Tick(0.016f);
  EXPECT_EQ(started, (std::vector<int>{1}));
  queue.Tick(0.016f);
  EXPECT_EQ(started, (std::vector<int>{1}));  // waits for the running task
  t1->Finish();
  // Task 3 starts inside Finish, without another Tick.
  EXPECT_EQ(started, (std::vector<int>{1, 3}));
  auto t2 = std::make_shared<FakeTask>(2, started);
  queue.AddSort(t2);  // queued while a task runs: no second run
  queue.Tick(0.016f);
  EXPECT_EQ(started, (std::vector<int>{1, 3}));
  // Priority 2 was added last but goes ahead of the waiting 5, so the order from here is 2, then
  // 5.
  t3->Finish();
  t2->Finish();
  t5->Finish();
  EXPECT_EQ(started, (std::vector<int>{1, 3, 2, 5}));
  EXPECT_FALSE(queue.InProgress());
  EXPECT_EQ(queue.QueuedCount(), 0u);
}

TEST(ScreenQueueManagerTest, TaskCompletingInsideExecuteDoesNotBreakTheRun) {
  std::vector<int> started;
  class Instant : public IQueueableTask {
   public:
    Instant(int p, std::vector<int>& log) : m_P(p), m_Log(log) {}
    int Priority() const override { return m_P; }
    void Execute() override {
      m_Log.push_back(m_P);
      // Completion arrives before Execute has returned, so the queue must cope with being called
      // back in the middle of starting a task.
      OnComplete.Invoke(this);
    }
    int m_P;
    std::vector<int>& m_Log;
  };
  ScreenQueueManager queue;
  for (int p : {2, 1, 3}) queue.AddSort(std::make_shared<Instant>(p, started));
  // A single Tick carries the run through all three tasks, since each one completes as it starts.
  queue.Tick(1.0f);
  EXPECT_EQ(started, (std::vector<int>{1, 2, 3}));
  EXPECT_FALSE(queue.InProgress());
  // Ticking again after the run has drained must do no harm.
  queue.Tick(1.0f);
}

}  // namespace
}  // namespace foundation

#include "foundation/ui/screen_task.h"
#include "screen_test_support.h"

namespace foundation {
namespace {

class ScreenTaskTest : public ::testing::Test, public test_support::ScreenFixture {};

TEST_F(ScreenTaskTest, QueuedScreensOpenOneAfterAnotherWithTheirProperties) {
  Build();
  ScreenQueueManager queue;
  // Added first but with the higher number, so it has to wait for the menu. It also shows that a
  // task may carry null properties.
  queue.AddSort(std::make_shared<ScreenTask<test_support::PopupB>>(5, nullptr, *frame));
  queue.AddSort(std::make_shared<ScreenTask<test_support::MenuScreen>>(
      1, std::make_shared<test_support::TextProperties>("queued"), *frame));
  queue.Tick(0.016f);
  auto* menu = frame->GetScreen<test_support::MenuScreen>();
  ASSERT_TRUE(frame->IsOpen<test_support::MenuScreen>());
  EXPECT_EQ(menu->Properties->text, "queued");
  EXPECT_FALSE(frame->IsOpen<test_support::PopupB>());
  frame->Open<test_support::PopupA>();
  frame->Close<test_support::PopupA>();  // another type closing does not complete the task
  EXPECT_FALSE(frame->IsOpen<test_support::PopupB>());
  // Closing the menu completes its task, and the popup opens within this same call.
  frame->Close<test_support::MenuScreen>();
  EXPECT_TRUE(frame->IsOpen<test_support::PopupB>());
  frame->Close<test_support::PopupB>();
  EXPECT_FALSE(queue.InProgress());
}

}  // namespace
}  // namespace foundation
