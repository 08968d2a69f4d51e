/*
 * Counts a span down by frame time and reports through two callbacks. Init arms the timer, and
 * each Update subtracts the frame and asks AreDifferent whether the text may have changed. The
 * step that reaches zero calls the finish callback instead of the update one.
 */
#include "foundation/ui/localized_timer.h"

#include <cmath>

#include "engine/time/time.h"

namespace foundation {

void LocalizedTimer::Init(TimeSpanTicks timeSpan, Callback onRemainingTimeUpdated,
                          Callback onTimerFinished,
                          LocalizedRemainingTime::FormatStyle formatStyle) {
  m_TimeSpan = timeSpan;
  m_OnRemainingTimeUpdated = std::move(onRemainingTimeUpdated);
  m_OnTimerFinished = std::move(onTimerFinished);
  m_FormatStyle = formatStyle;
  m_Enabled = true;
}

void LocalizedTimer::Update(const engine::Time& time) {
  Update(time.DeltaTime());
}

void LocalizedTimer::Update(float deltaTime) {
  if (!m_Enabled) return;
  // A frame of 0.0166 s counts as 17 ms.
  const auto ms =
      static_cast<std::int64_t>(std::nearbyint(static_cast<double>(deltaTime) * 1000.0));
  const TimeSpanTicks old = m_TimeSpan;
  m_TimeSpan -= std::chrono::duration_cast<TimeSpanTicks>(std::chrono::milliseconds(ms));
  if (m_TimeSpan.count() <= 0) {
    // Disabled before the callback, so that a callback which calls Init leaves the timer running.
    m_Enabled = false;
    // Copy first: the callback may dispose or re-initialise this timer.
    Callback finished = m_OnTimerFinished;
    if (finished) finished();
    return;
  }
  if (LocalizedRemainingTime::AreDifferent(old, m_TimeSpan, m_FormatStyle)) {
    Callback updated = m_OnRemainingTimeUpdated;
    if (updated) updated();
  }
}

void LocalizedTimer::Dispose() {
  m_Enabled = false;
  m_OnRemainingTimeUpdated = nullptr;
  m_OnTimerFinished = nullptr;
}

}  // namespace foundation
