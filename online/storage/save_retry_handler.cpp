/*
 * Queues records by pointer and passes them to the save delegate once the cooldown has elapsed.
 * Start must run first, because additions and ticks are ignored while stopped. The queue does not
 * own its records, so each must outlive its stay there.
 */
#include "online/storage/save_retry_handler.h"

#include <algorithm>

#include "engine/time/time.h"
#include "online/nakama_log.h"

namespace online {

using foundation::BaseData;

SaveRetryHandler::SaveRetryHandler(const engine::Time& time, const NakamaLog& log,
                                   std::function<void(BaseData&)> saveDelegate,
                                   std::function<bool(const std::string&)> canSaveDelegate)
    : m_Time(time),
      m_Log(log),
      m_SaveDelegate(std::move(saveDelegate)),
      m_CanSaveDelegate(std::move(canSaveDelegate)) {}

void SaveRetryHandler::Start() {
  m_ElapsedTime = 0.0f;
  m_Running = true;
}

void SaveRetryHandler::Stop() {
  m_DatasToRetry.clear();
  m_Running = false;
}

bool SaveRetryHandler::IsQueued(const BaseData& data) const {
  return std::find(m_DatasToRetry.begin(), m_DatasToRetry.end(), &data) != m_DatasToRetry.end();
}

void SaveRetryHandler::AddToRetry(BaseData& data) {
  if (!m_Running) return;
  if (!IsQueued(data)) m_DatasToRetry.push_back(&data);
  m_Log.LogDebug(data.GetRecordType().fullName + " added to retry");
}

void SaveRetryHandler::Tick() {
  if (!m_Running) return;
  m_ElapsedTime += m_Time.DeltaTime();
  if (m_ElapsedTime < RetryCooldownInSeconds) return;
  m_ElapsedTime = 0.0f;
  if (m_DatasToRetry.empty()) return;
  // The delegate can reach AddToRetry and change the queue, which would invalidate iterators over
  // the member itself.
  const std::vector<BaseData*> copy = m_DatasToRetry;
  for (BaseData* data : copy) {
    const std::string& name = data->GetRecordType().name;
    if (!m_CanSaveDelegate || !m_CanSaveDelegate(name)) continue;
    m_Log.LogDebug("Retrying to write. " + name);
    // Removal comes before the save, so a record queued again by a failing delegate stays for the
    // next round.
    std::erase(m_DatasToRetry, data);
    if (m_SaveDelegate) m_SaveDelegate(*data);
  }
}

}  // namespace online
