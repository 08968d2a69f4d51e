#pragma once
// Analytics of the base building: completed segments and bases, viewed bases, and caught errors
// such as a base index that would have moved backwards. The record keeps the player's level at
// the last completions, so that each event can say how many levels a completion took.

#include <string>

#include "engine/di/container.h"
#include "engine/event.h"

namespace game {
class IProgressionManager;
}  // namespace game

namespace foundation {
class ITrackingManager;
}  // namespace foundation

namespace game {
class IDioramaProgressData;
}  // namespace game

namespace home {
class DioramaProgressData;
class IDioramaProgress;

class IErrorTracker {
 public:
  virtual ~IErrorTracker() = default;
  virtual void TrackError(const std::string& eventName, const std::string& message,
                          const std::string& stackTrace) = 0;
};

// A caught error as a custom analytics event with "message" and "stackTrace" (and a warning in
// the log, so that a developer sees it too).
class ErrorTracker final : public IErrorTracker {
 public:
  explicit ErrorTracker(foundation::ITrackingManager* trackingManager)
      : m_TrackingManager(trackingManager) {}
  void TrackError(const std::string& eventName, const std::string& message,
                  const std::string& stackTrace) override;

 private:
  foundation::ITrackingManager* m_TrackingManager;
};

class DioramaTracking final : public engine::di::IInitializable, public engine::di::IDisposable {
 public:
  DioramaTracking(DioramaProgressData& data, IDioramaProgress& progress,
                  const game::IProgressionManager& progressionManager,
                  foundation::ITrackingManager& trackingManager)
      : m_TrackingManager(trackingManager),
        m_Progress(progress),
        m_ProgressionManager(progressionManager),
        m_Data(data) {}
  ~DioramaTracking() override { Dispose(); }

  void Initialize() override;
  void Dispose() override;
  // The base viewer shows a base.
  void OnDioramaDetail(int dioramaIndex, bool comingSoon);

 private:
  void OnDioramaCompleted(const game::IDioramaProgressData& data);
  void OnSegmentCompleted(const game::IDioramaProgressData& data);

  foundation::ITrackingManager& m_TrackingManager;
  IDioramaProgress& m_Progress;
  const game::IProgressionManager& m_ProgressionManager;
  DioramaProgressData& m_Data;
  engine::EventToken m_DioramaToken = 0;
  engine::EventToken m_SegmentToken = 0;
};

}  // namespace home
