#pragma once
// A task: a counter of one kind of game event, its resolved parameters, and conditions that
// gate or reset its progress. It completes once, when the count reaches the target.

#include <memory>
#include <string>
#include <vector>

#include "engine/event.h"
#include "foundation/tasks/counter_type.h"
#include "foundation/tasks/i_condition_base.h"
#include "foundation/tasks/i_counter.h"
#include "foundation/tasks/on_season_won_data.h"
#include "foundation/tasks/task_card_type.h"

namespace foundation {

class ILocalization;
class ITaskCards;

// The resolved parameters; read-only after construction.
struct TaskConfig {
  foundation::CounterType CounterType = foundation::CounterType::KillEnemies;
  int TargetAmount = 0;
  int TargetCardId = -1;
  TaskCardType TargetCardType = TaskCardType::None;
  OnSeasonWonData SeasonData;
  std::vector<std::shared_ptr<IConditionBase>> Conditions;
};

class ITask {
 public:
  virtual ~ITask() = default;
  virtual foundation::CounterType CounterType() const = 0;
  virtual int CurrentAmount() const = 0;
  virtual int TargetAmount() const = 0;
  virtual int TargetCardId() const = 0;
  virtual OnSeasonWonData SeasonWonData() const = 0;
  virtual bool IsComplete() const = 0;
  virtual float Progress() const = 0;
  virtual const std::vector<std::shared_ptr<IConditionBase>>& Conditions() const = 0;
  virtual TaskCardType TargetCardType() const = 0;

  engine::Event<void()> OnTaskProgressed;
};

class TaskBase final : public ITask {
 public:
  TaskBase(TaskConfig config, std::unique_ptr<ICounter> counter, bool completed,
           const ITaskCards* cards, ILocalization* localization);
  // Unsubscribes from the counter and the conditions' resets (the conditions are shared).
  ~TaskBase() override;
  TaskBase(const TaskBase&) = delete;
  TaskBase& operator=(const TaskBase&) = delete;

  foundation::CounterType CounterType() const override { return m_Config.CounterType; }
  int CurrentAmount() const override { return m_Counter->Count(); }
  int TargetAmount() const override { return m_Config.TargetAmount; }
  int TargetCardId() const override { return m_Config.TargetCardId; }
  OnSeasonWonData SeasonWonData() const override { return m_Config.SeasonData; }
  bool IsComplete() const override { return m_Completed; }
  // CurrentAmount / TargetAmount, clamped to 0..1.
  float Progress() const override;
  const std::vector<std::shared_ptr<IConditionBase>>& Conditions() const override {
    return m_Config.Conditions;
  }
  TaskCardType TargetCardType() const override { return m_Config.TargetCardType; }

  // Every condition fulfilled, asked in order and stopping at the first false one.
  bool CanProgress();
  void Reset() { Reset(true); }
  // Unless completed: the count to 0 silently, then, when doNotify, the progress step. A
  // completed task changes nothing and raises nothing.
  void Reset(bool doNotify);
  // The count to the target and completed, without raising anything.
  void ForceComplete();
  // The target amount, the target card's name (when there is one), each condition's parameter.
  std::vector<std::string> GetDescriptionParameters() const;

  engine::Event<void()> OnTaskCompleted;

 private:
  void OnProgress();

  std::unique_ptr<ICounter> m_Counter;
  TaskConfig m_Config;
  const ITaskCards* m_Cards;
  ILocalization* m_Localization;
  bool m_Completed;
  engine::EventToken m_CounterToken = 0;
  std::vector<engine::EventToken> m_ResetTokens;
};

}  // namespace foundation
