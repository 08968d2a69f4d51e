/*
 * Builds running tasks by two routes. From a designer setting it makes the conditions, picks a
 * random target card where one is needed and computes the target amount, refusing the whole task
 * when a condition or card is not to be had. From a stored record it takes the card and amounts as
 * saved, without drawing from m_Random, so a reloaded task keeps its goal. Both routes end by
 * giving a counter and a config to TaskBase.
 */
#include "foundation/tasks/task_factory.h"

#include "engine/log/log.h"
#include "foundation/tasks/condition_factory.h"
#include "foundation/tasks/counter_factory.h"
#include "foundation/tasks/i_task_cards.h"
#include "foundation/tasks/serializable_task.h"
#include "foundation/tasks/task_base.h"
#include "foundation/tasks/task_setting.h"
#include "foundation/utils/list_extensions.h"

namespace foundation {

std::unique_ptr<TaskBase> TaskFactory::CreateTask(const ITaskSetting& setting, float d) {
  TaskConfig config;
  for (const auto& conditionSetting : setting.ConditionList()) {
    // An empty slot is merely skipped, while a condition that cannot be made refuses the task,
    // which would otherwise progress without that gate.
    if (!conditionSetting) continue;
    auto condition = m_ConditionFactory.CreateCondition(*conditionSetting);
    if (!condition) {
      engine::log::Error("Task of counter type {} refused: its {} condition cannot be made",
                         static_cast<int>(setting.CounterType()), conditionSetting->m_Name);
      return nullptr;
    }
    config.Conditions.push_back(std::move(condition));
  }

  const TaskCardType cardType = setting.TargetCardType();
  const CounterType counterType = setting.CounterType();
  int cardId = -1;
  // Kill tasks may target any card of the type, upgrade and collect tasks only unlocked ones.
  // Other counter types keep card id -1 even when a card type is set.
  const bool allCards = counterType == CounterType::KillEnemies;
  const bool unlockedCards =
      counterType == CounterType::UpgradeCard || counterType == CounterType::CollectCards;
  if (cardType != TaskCardType::None && (allCards || unlockedCards)) {
    std::vector<int> eligible;
    if (m_Cards) eligible = m_Cards->GetCardIds(cardType, /*unlockedOnly=*/!allCards);
    auto card = GetRandomValue(eligible, m_Random);
    // Without m_Cards the list stays empty. A pick of -1 is refused too, since that value stands
    // for no target card.
    if (!card || *card == -1) {
      engine::log::Error("Task of counter type {} refused: no {}card of type {} to target",
                         static_cast<int>(counterType), allCards ? "" : "unlocked ",
                         static_cast<int>(cardType));
      return nullptr;
    }
    cardId = *card;
  }

  config.CounterType = counterType;
  // Shares m_Random with the card pick above, so swapping the two would change the outcome for a
  // given random sequence.
  config.TargetAmount = setting.CalculateTargetAmount(d, m_Random);
  config.TargetCardId = cardId;
  config.TargetCardType = cardType;
  config.SeasonData = setting.SeasonData();
  auto counter = m_CounterFactory.CreateCounter(counterType, cardId, cardType, config.SeasonData);
  return std::make_unique<TaskBase>(std::move(config), std::move(counter), false, m_Cards,
                                    m_Localization);
}

std::unique_ptr<TaskBase> TaskFactory::CreateTask(const SerializableTask& stored) {
  TaskConfig config;
  for (const auto& entry : stored.Conditions) {
    if (!entry.Condition) continue;
    if (auto condition = m_ConditionFactory.CreateCondition(*entry.Condition)) {
      config.Conditions.push_back(std::move(condition));
    }
  }
  config.CounterType = stored.CounterType;
  config.TargetAmount = stored.TargetAmount;
  config.TargetCardId = stored.TargetCardId;
  config.TargetCardType = stored.TargetCardType;
  config.SeasonData = stored.SeasonWonData;
  auto counter = m_CounterFactory.CreateCounter(stored.CounterType, stored.TargetCardId,
                                                stored.TargetCardType, stored.SeasonWonData);
  // Restored before TaskBase subscribes to the counter, so loading a saved amount reaches no
  // progress or completion handler of the task.
  counter->OverrideCount(stored.CurrentAmount);
  return std::make_unique<TaskBase>(std::move(config), std::move(counter), stored.Completed,
                                    m_Cards, m_Localization);
}

}  // namespace foundation
