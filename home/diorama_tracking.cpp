/*
 * Turns progress changes into custom analytics events whose values are text. Initialize subscribes
 * to the two completion events of the progress object; each handler reads the player's level,
 * reports its distance from the level stored at the previous completion, then stores the new one.
 * The handlers capture this, so Dispose has to end both subscriptions before the object goes; the
 * destructor calls it, and the progress object must therefore outlive this one.
 */
#include "home/diorama_tracking.h"

#include "engine/log/log.h"
#include "foundation/tracking/i_tracking_manager.h"
#include "game/progress/i_progression_manager.h"
#include "home/diorama_progress_data.h"
#include "home/i_diorama_progress.h"

namespace home {

void ErrorTracker::TrackError(const std::string& eventName, const std::string& message,
                              const std::string& stackTrace) {
  // Logged first and without condition: the tracking manager may be null here, and then only the
  // analytics event is dropped.
  engine::log::Warning("{} - {} - {}", eventName, message, stackTrace);
  if (m_TrackingManager) {
    m_TrackingManager->TrackCustomEvent(eventName, {{"message", message}, {"stackTrace", stackTrace}});
  }
}

void DioramaTracking::Initialize() {
  // A token of 0 means not subscribed, so a repeated Initialize adds no second handler that would
  // send the event twice.
  if (m_DioramaToken == 0) {
    m_DioramaToken = m_Progress.OnDioramaCompleted.Add([this](const game::IDioramaProgressData* d) {
      if (d) OnDioramaCompleted(*d);
    });
  }
  if (m_SegmentToken == 0) {
    m_SegmentToken = m_Progress.OnSegmentCompleted.Add([this](const game::IDioramaProgressData* d) {
      if (d) OnSegmentCompleted(*d);
    });
  }
}

void DioramaTracking::Dispose() {
  m_Progress.OnDioramaCompleted.Remove(m_DioramaToken);
  m_Progress.OnSegmentCompleted.Remove(m_SegmentToken);
  // Back to 0, so that a later Initialize subscribes again.
  m_DioramaToken = 0;
  m_SegmentToken = 0;
}

// Numbers travel as invariant decimal text: the tracking port carries text values.
void DioramaTracking::OnDioramaCompleted(const game::IDioramaProgressData& data) {
  // Read once, so that the level reported is also the level stored. At level 12 with the last
  // completion at level 9 the event says 3.
  const int level = m_ProgressionManager.Level();
  m_TrackingManager.TrackCustomEvent(
      "diorama_completed",
      {{"diorama_index", std::to_string(data.DioramaIndex())},
       {"diorama_type", m_Progress.DioramaTrackingType()},
       {"level", std::to_string(level)},
       {"levels_to_complete",
        std::to_string(static_cast<long long>(level) - data.LastDioramaCompletedLevel())}});
  // Stored after the event is sent, because the event needs the previous value.
  m_Data.SetLastDioramaCompletedLevel(level);
}

void DioramaTracking::OnSegmentCompleted(const game::IDioramaProgressData& data) {
  const int level = m_ProgressionManager.Level();
  m_TrackingManager.TrackCustomEvent(
      "diorama_segment_completed",
      {{"diorama_index", std::to_string(data.DioramaIndex())},
       {"segment_index", std::to_string(data.DioramaSegmentIndex())},
       {"diorama_type", m_Progress.DioramaTrackingType()},
       {"level", std::to_string(level)},
       {"levels_to_complete",
        std::to_string(static_cast<long long>(level) - data.LastSegmentCompletedLevel())}});
  // Segments have their own last level, separate from that of whole bases.
  m_Data.SetLastSegmentCompletedLevel(level);
}

void DioramaTracking::OnDioramaDetail(int dioramaIndex, bool comingSoon) {
  m_TrackingManager.TrackCustomEvent(
      "diorama_viewed", {{"diorama_index", std::to_string(dioramaIndex)},
                         {"diorama_type", comingSoon ? game::kDioramaTypeComingSoon : game::kDioramaTypeNormal}});
}

}  // namespace home
