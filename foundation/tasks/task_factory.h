#pragma once
// Creates tasks from designer settings with a difficulty factor, or rebuilds them from their
// stored form.

#include <memory>

namespace collection {
class IArmoryManager;
}
namespace foundation {
class ILocalization;
}

namespace foundation {

class ICounterFactory;
class IConditionFactory;
class IRandomSource;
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
              collection::IArmoryManager* armoryManager, IRandomSource& random,
              foundation::ILocalization* localization = nullptr)
      : m_CounterFactory(counterFactory),
        m_ConditionFactory(conditionFactory),
        m_ArmoryManager(armoryManager),
        m_Random(random),
        m_Localization(localization) {}

  std::unique_ptr<TaskBase> CreateTask(const ITaskSetting& taskSetting,
                                       float difficultyModifier) override;
  std::unique_ptr<TaskBase> CreateTask(const SerializableTask& serializableTask) override;

 private:
  ICounterFactory& m_CounterFactory;
  IConditionFactory& m_ConditionFactory;
  collection::IArmoryManager* m_ArmoryManager;
  IRandomSource& m_Random;
  foundation::ILocalization* m_Localization;
};

}  // namespace foundation
