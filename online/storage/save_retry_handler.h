#pragma once
// Re-attempts, every 15 seconds, the record writes that the cloud refused, for the records whose
// class a cloud write is allowed for at that moment.

#include <functional>
#include <string>
#include <vector>

#include "foundation/save/base_data.h"

namespace engine {
class Time;
}
namespace online {

class NakamaLog;

class SaveRetryHandler {
 public:
  static constexpr float RetryCooldownInSeconds = 15.0f;

  SaveRetryHandler(const engine::Time& time, const NakamaLog& log,
                   std::function<void(foundation::BaseData&)> saveDelegate,
                   std::function<bool(const std::string&)> canSaveDelegate);

  void Start();
  void Stop();
  void Tick();
  void AddToRetry(foundation::BaseData& data);

  bool IsRunning() const { return m_Running; }
  bool IsQueued(const foundation::BaseData& data) const;
  std::size_t QueuedCount() const { return m_DatasToRetry.size(); }

 private:
  const engine::Time& m_Time;
  const NakamaLog& m_Log;
  std::vector<foundation::BaseData*> m_DatasToRetry;  // a set: no record twice
  std::function<void(foundation::BaseData&)> m_SaveDelegate;
  std::function<bool(const std::string&)> m_CanSaveDelegate;
  bool m_Running = false;
  float m_ElapsedTime = 0.0f;
};

}  // namespace online
