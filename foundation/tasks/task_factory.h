#pragma once
// Creates tasks from designer settings with a difficulty factor, or rebuilds them from their
// stored form.

#include <memory>

namespace foundation {

class ICounterFactory;
class IConditionFactory;
class ILocalization;
class IRandomSource;
class ITaskCards;
class ITaskSetting;
class TaskBase;
struct SerializableTask;

class ITaskFactory {
 public:
  virtual ~ITaskFactory() = default;
  // None, with a logged error, when the task cannot be made: a card-targeted task without an
  // eligible card, or a condition that cannot be made.
  virtual std::unique_ptr<TaskBase> CreateTask(const ITaskSetting& taskSetting,
                                               float difficultyModifier) = 0;
  // Stored conditions that cannot be rebuilt are dropped (logged); the task is kept.
  virtual std::unique_ptr<TaskBase> CreateTask(const SerializableTask& serializableTask) = 0;
};

class TaskFactory final : public ITaskFactory {
 public:
  TaskFactory(ICounterFactory& counterFactory, IConditionFactory& conditionFactory,
              const ITaskCards* cards, IRandomSource& random,
              ILocalization* localization = nullptr)
      : m_CounterFactory(counterFactory),
        m_ConditionFactory(conditionFactory),
        m_Cards(cards),
        m_Random(random),
        m_Localization(localization) {}

  std::unique_ptr<TaskBase> CreateTask(const ITaskSetting& taskSetting,
                                       float difficultyModifier) override;
  std::unique_ptr<TaskBase> CreateTask(const SerializableTask& serializableTask) override;

 private:
  ICounterFactory& m_CounterFactory;
  IConditionFactory& m_ConditionFactory;
  const ITaskCards* m_Cards;
  IRandomSource& m_Random;
  ILocalization* m_Localization;
};

}  // namespace foundation
