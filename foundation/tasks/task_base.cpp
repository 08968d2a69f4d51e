/*
 * Ties a counter and a set of conditions into one task. Counter progress arrives in OnProgress,
 * which raises the progress event and then, the first time the target is reached, the completion
 * event. Conditions act in two ways: the counter gets CanProgress as its gate, and a condition's
 * reset sets the count back to zero. These callbacks capture this, so the destructor has to detach
 * them.
 */
#include "foundation/tasks/task_base.h"

#include <algorithm>
#include <optional>

#include "foundation/localization/i_localization.h"
#include "foundation/tasks/i_task_cards.h"

namespace foundation {

TaskBase::TaskBase(TaskConfig config, std::unique_ptr<ICounter> counter, bool completed,
                   const ITaskCards* cards, ILocalization* localization)
    : m_Counter(std::move(counter)),
      m_Config(std::move(config)),
      m_Cards(cards),
      m_Localization(localization),
      m_Completed(completed) {
  m_Counter->SetCanProgress([this] { return CanProgress(); });
  m_CounterToken = m_Counter->OnCounterProgress.Add([this] { OnProgress(); });
  for (const auto& condition : m_Config.Conditions) {
    // One token per condition in list order; the destructor pairs them by index, so the list must
    // not change after construction.
    m_ResetTokens.push_back(condition->OnReset.Add([this] { Reset(); }));
  }
}

TaskBase::~TaskBase() {
  m_Counter->SetCanProgress({});
  m_Counter->OnCounterProgress.Remove(m_CounterToken);
  for (std::size_t i = 0; i < m_Config.Conditions.size(); ++i) {
    m_Config.Conditions[i]->OnReset.Remove(m_ResetTokens[i]);
  }
}

float TaskBase::Progress() const {
  // Avoids a division by zero: with a target of 0, a count of 3 gives 1 and a count of 0 gives 0.
  if (m_Config.TargetAmount <= 0) return CurrentAmount() > 0 ? 1.0f : 0.0f;
  const float p = static_cast<float>(CurrentAmount()) / static_cast<float>(m_Config.TargetAmount);
  return std::clamp(p, 0.0f, 1.0f);
}

bool TaskBase::CanProgress() {
  for (const auto& condition : m_Config.Conditions) {
    if (!condition->IsFulfilled()) return false;
  }
  return true;
}

void TaskBase::Reset(bool doNotify) {
  // A completed task keeps its count and raises nothing.
  if (m_Completed) return;
  m_Counter->OverrideCount(0);
  if (doNotify) OnProgress();
}

void TaskBase::ForceComplete() {
  m_Counter->OverrideCount(m_Config.TargetAmount);
  m_Completed = true;
}

std::vector<std::string> TaskBase::GetDescriptionParameters() const {
  std::vector<std::string> parameters;
  parameters.push_back(std::to_string(m_Config.TargetAmount));
  if (m_Config.TargetCardId != -1) {
    const std::optional<std::string> nameKey =
        m_Cards ? m_Cards->GetCardNameKey(m_Config.TargetCardId) : std::nullopt;
    // An unresolved name still adds an empty string, so the condition parameters after it keep
    // their positions.
    parameters.push_back(nameKey && m_Localization ? m_Localization->GetTranslation(*nameKey)
                                                   : std::string());
  }
  for (const auto& condition : m_Config.Conditions) {
    parameters.push_back(condition->DescriptionParameter());
  }
  return parameters;
}

void TaskBase::OnProgress() {
  OnTaskProgressed.Invoke();
  if (!m_Completed && CurrentAmount() >= m_Config.TargetAmount) {
    // Set before the event is raised, so a handler that causes more progress or a reset finds the
    // task completed and cannot raise completion twice.
    m_Completed = true;
    OnTaskCompleted.Invoke();
  }
}

}  // namespace foundation
