/*
 * Counts watched videos per cycle and compares the count with a threshold. The count and the
 * cycle's start are kept in the preference store, while the start and end in use are held in
 * memory and set together by SetCycle. Initialize must run first with the feature on; until then
 * the limit is never reached and nothing is counted. No timer ends a cycle: the change happens
 * when IsLimitReached is next called, directly or through IncreaseDailyConsumption.
 */
#include "season/daily_rv_limit_manager.h"

#include <chrono>
#include <optional>

#include <fmt/format.h>

#include "engine/log/log.h"
#include "engine/prefs/player_prefs.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/tracking/i_tracking_manager.h"

namespace season {

namespace {

constexpr int kFallbackCycleHours = 24;

}  // namespace

void DailyRvLimitTracking::TrackPopup() {
  if (!m_Tracking) return;
  m_Tracking->TrackCustomEvent(TrackingEventName, {{"", ""}});
}

DailyRvLimitManager::DailyRvLimitManager(DailyRvLimitConfiguration configuration,
                                         foundation::IDateTimeProvider& dateTimeProvider,
                                         engine::prefs::IPlayerPrefs& prefs,
                                         foundation::ITrackingManager* tracking)
    : m_Configuration(configuration),
      m_DateTimeProvider(dateTimeProvider),
      m_Prefs(prefs),
      m_Tracker(tracking) {
  // IsLimitReached divides by the cycle length, so zero must not get through. The developer
  // override holds 0 hours by default and ends up here if it is switched on without a length.
  if (m_Configuration.m_ResetCycleInHours <= 0) {
    engine::log::Error("Daily video limit: a reset cycle of {} hours is not usable, {} are used",
                       m_Configuration.m_ResetCycleInHours, kFallbackCycleHours);
    m_Configuration.m_ResetCycleInHours = kFallbackCycleHours;
  }
}

void DailyRvLimitManager::Initialize() {
  if (!m_Configuration.m_IsFeatureEnabled) return;
  std::optional<foundation::LocalDateTime> stored;
  if (m_Prefs.HasKey(DailyRvTimePrefsKey)) {
    const std::string text = m_Prefs.GetString(DailyRvTimePrefsKey);
    stored = foundation::ParseDateTime(text);
    if (!stored) {
      engine::log::Error("Daily video limit: the stored cycle start '{}' does not read, a new cycle starts",
                         text);
    }
  }
  // A stored start keeps its count, even if that cycle ended long ago; the first IsLimitReached
  // call then starts the new one. Without a readable start the count is zeroed too, as it belongs
  // to no known cycle.
  if (stored) {
    SetCycle(*stored);
  } else {
    ResetDailyConsumption(m_DateTimeProvider.Today() +
                          std::chrono::hours(m_Configuration.m_ResetHourOfDay));
  }
  m_IsInitialized = true;
}

bool DailyRvLimitManager::IsLimitReached() const {
  if (!m_IsInitialized) return false;
  const foundation::LocalDateTime now = m_DateTimeProvider.Now();
  if (now >= m_nextReset) {
    // A new cycle starts at today's reset hour (before that hour, the cycle runs on to the
    // next day's). A cycle shorter than a day that would already be over from there moves on
    // by whole cycles, so that the next reset is always ahead of the clock.
    const auto cycle = std::chrono::duration_cast<foundation::LocalDateTime::duration>(
        std::chrono::hours(m_Configuration.m_ResetCycleInHours));
    foundation::LocalDateTime start =
        m_DateTimeProvider.Today() + std::chrono::hours(m_Configuration.m_ResetHourOfDay);
    // The division drops the remainder and so counts whole cycles. With a reset hour of 5, a
    // 6-hour cycle and a clock at 18:00, 13 hours have passed, which is 2 cycles: the start moves
    // from 05:00 to 17:00 and the next reset is at 23:00.
    if (now >= start + cycle) start += ((now - start) / cycle) * cycle;
    ResetDailyConsumption(start);
  }
  // The limit holds from the threshold itself: with 10, the tenth counted video reaches it.
  return DailyConsumption() >= m_Configuration.m_DailyThreshold;
}

void DailyRvLimitManager::IncreaseDailyConsumption() {
  if (!m_IsInitialized) return;
  // A video watched after the cycle's end belongs to the new cycle.
  (void)IsLimitReached();
  m_Prefs.SetInt(DailyRvConsumptionPrefsKey, DailyConsumption() + 1);
  m_Prefs.Save();
}

void DailyRvLimitManager::TrackPopup() { m_Tracker.TrackPopup(); }

// Sets the count but leaves the cycle alone, so if the cycle is already over, the next
// IsLimitReached call zeroes the value again.
void DailyRvLimitManager::CHEAT_SetDailyConsumption(int currentDailyConsumption) {
  m_Prefs.SetInt(DailyRvConsumptionPrefsKey, currentDailyConsumption);
  m_Prefs.Save();
}

void DailyRvLimitManager::CHEAT_ResetDailyConsumption() {
  ResetDailyConsumption(m_DateTimeProvider.Today() +
                        std::chrono::hours(m_Configuration.m_ResetHourOfDay));
}

std::string DailyRvLimitManager::CHEAT_DebugState() const {
  return fmt::format("consumption {}/{}, cycle {} to {}", DailyConsumption(),
                     m_Configuration.m_DailyThreshold, foundation::ToRoundTripString(m_LastReset),
                     foundation::ToRoundTripString(m_nextReset));
}

int DailyRvLimitManager::DailyConsumption() const {
  return m_Prefs.GetInt(DailyRvConsumptionPrefsKey, 0);
}

// The count and the start are written together so that a restart does not pair an old count with a
// new cycle. It can be const because the store is held by reference and the cycle's bounds are
// mutable.
void DailyRvLimitManager::ResetDailyConsumption(foundation::LocalDateTime cycleStart) const {
  m_Prefs.SetInt(DailyRvConsumptionPrefsKey, 0);
  m_Prefs.SetString(DailyRvTimePrefsKey, foundation::ToRoundTripString(cycleStart));
  m_Prefs.Save();
  SetCycle(cycleStart);
}

void DailyRvLimitManager::SetCycle(foundation::LocalDateTime cycleStart) const {
  m_LastReset = cycleStart;
  m_nextReset = cycleStart + std::chrono::hours(m_Configuration.m_ResetCycleInHours);
}

}  // namespace season
