#pragma once
// A countdown ticked by its owner once a frame. It calls back whenever the written text would
// change and once when it runs out, so labels are rewritten only when needed.

#include <functional>
#include <string>

#include "foundation/ui/localized_remaining_time.h"

namespace engine {
class Time;
}

namespace foundation {

class LocalizedTimer {
 public:
  using Callback = std::function<void()>;

  explicit LocalizedTimer(foundation::ILocalization& localization) : m_Texts(localization) {}
  ~LocalizedTimer() { Dispose(); }
  LocalizedTimer(const LocalizedTimer&) = delete;
  LocalizedTimer& operator=(const LocalizedTimer&) = delete;

  void Init(TimeSpanTicks timeSpan, Callback onRemainingTimeUpdated, Callback onTimerFinished,
            LocalizedRemainingTime::FormatStyle formatStyle);

  // Counts the frame's scaled time down (in whole milliseconds, rounded). A disabled timer
  // ignores it.
  void Update(const engine::Time& time);
  void Update(float deltaTime);

  std::string GetLocalizedTime() const { return GetLocalizedTime(m_TimeSpan); }
  std::string GetLocalizedTime(TimeSpanTicks timeSpan) const {
    return m_Texts.GetLocalizedTimeFor(timeSpan, m_FormatStyle);
  }

  // Disables the timer and drops both callbacks.
  void Dispose();

  bool IsEnabled() const { return m_Enabled; }
  TimeSpanTicks RemainingTime() const { return m_TimeSpan; }

 private:
  LocalizedRemainingTime m_Texts;
  Callback m_OnRemainingTimeUpdated;
  Callback m_OnTimerFinished;
  TimeSpanTicks m_TimeSpan{0};
  LocalizedRemainingTime::FormatStyle m_FormatStyle =
      LocalizedRemainingTime::FormatStyle::TwoFromDayToMinute;
  bool m_Enabled = false;
};

}  // namespace foundation
