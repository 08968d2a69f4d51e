#pragma once
// The life cycle every timed event runs on. Once per frame the tick advances the current
// occurrence on the game clock:
//
//   NoEvent ──(within the anticipation window)──▶ AnticipationTime ──(after the start)──▶
//     EventRunningWithoutPlayer ──JoinEvent──▶ PlayerInEvent ──(after the end)──▶
//     ExistRewardNotClaimed ──ClaimEvent──▶ NoEvent (the next occurrence is placed at once)
//
// A running occurrence nobody joined, and one whose whole window passed while announced, are
// reset the same way. The next occurrence is placed by the Scheduler() during initialisation
// (at start-up and after every reset); while an initialisation runs, ticks are ignored, so the
// state never advances on a half-set occurrence. The record belongs to the save framework and
// must outlive the manager.
//
// Derived managers answer Config(), Scheduler(), AutoJoinEvent() and AutoAnticipationTime()
// and add their content through the protected hooks.

#include <chrono>
#include <cstdint>
#include <limits>
#include <random>
#include <stdexcept>
#include <string>

#include "engine/log/log.h"
#include "engine/routine/task.h"
#include "foundation/clock/date_time_provider.h"
#include "foundation/timed_events/i_event_data.h"
#include "foundation/timed_events/i_event_manager.h"
#include "foundation/timed_events/i_event_manager_scheduler.h"

namespace foundation {

// Hours of the configuration as a span of the game clock.
inline std::chrono::microseconds HoursSpan(float hours) {
  return std::chrono::microseconds(
      static_cast<std::int64_t>(static_cast<double>(hours) * 3600.0 * 1e6 + (hours < 0 ? -0.5 : 0.5)));
}

// A new occurrence id: two non-negative 31-bit draws, the first as the upper half; never
// negative, never 0.
inline std::int64_t DrawEventId(std::mt19937& random) {
  std::uniform_int_distribution<std::int32_t> draw(0, std::numeric_limits<std::int32_t>::max());
  std::int64_t id = 0;
  while (id == 0) {
    const std::int64_t high = draw(random);
    const std::int64_t low = draw(random);
    id = (high << 32) | low;
  }
  return id;
}

template <class TData, class TConfig>
class EventManagerBase : public virtual IEventManager {
 public:
  EventManagerBase(TData& data, foundation::IDateTimeProvider& dateTimeProvider)
      : m_DateTimeProvider(&dateTimeProvider), m_Data(&data) {}

  void Initialize() override { InitializeEventData().Forget(); }

  void Tick() override {
    if (m_Initializing || !m_Data) return;
    const EventState state = m_Data->State();
    if (!IsKnownEventState(state)) {
      throw std::out_of_range("Timed event state out of range: " +
                              std::to_string(static_cast<std::int32_t>(state)));
    }
    const foundation::LocalDateTime now = m_DateTimeProvider->Now();
    switch (state) {
      case EventState::NoEvent:
        if (AutoAnticipationTime() ||
            m_Data->StartingTime() - now <= HoursSpan(Config().AnticipationTimeInHours())) {
          m_Data->SetState(EventState::AnticipationTime);
        }
        break;
      case EventState::AnticipationTime:
        if (m_Data->StartingTime() < now) {
          if (now >= EndingTime()) {
            ResetEvent();  // the whole occurrence passed while announced
          } else if (AutoJoinEvent()) {
            JoinEvent();
          } else {
            InitEvent();
          }
        }
        break;
      case EventState::EventRunningWithoutPlayer:
        if (now > EndingTime()) ResetEvent();
        break;
      case EventState::PlayerInEvent:
        if (now > EndingTime()) {
          FinishEvent();
        } else {
          TickPlayerInEvent();
        }
        break;
      case EventState::ExistRewardNotClaimed:
      case EventState::PendingTime:
        break;
    }
  }

  void Dispose() override {
    OnPlayerJoinedEvent = engine::Event<void()>();
    m_DateTimeProvider = nullptr;
    m_Data = nullptr;
  }

  bool IsAnticipationPeriod() const override { return m_Data->State() == EventState::AnticipationTime; }
  bool IsPendingPeriod() const override { return m_Data->State() == EventState::PendingTime; }
  bool IsPlayerOnEvent() const override { return m_Data->State() == EventState::PlayerInEvent; }
  bool ExistNonClaimedReward() const override {
    return m_Data->State() == EventState::ExistRewardNotClaimed;
  }
  TimeSpan AnticipationTime() const override {
    return std::chrono::duration_cast<TimeSpan>(m_Data->StartingTime() - m_DateTimeProvider->Now());
  }
  TimeSpan RemainingTime() const override {
    const foundation::LocalDateTime now = m_DateTimeProvider->Now();
    const foundation::LocalDateTime end = EndingTime();
    return end > now ? std::chrono::duration_cast<TimeSpan>(end - now) : TimeSpan::zero();
  }
  bool ExistNonJoinedEvent() const override {
    const EventState state = m_Data->State();
    if (state == EventState::PlayerInEvent || state == EventState::ExistRewardNotClaimed) return false;
    if (state == EventState::EventRunningWithoutPlayer) return true;
    const foundation::LocalDateTime now = m_DateTimeProvider->Now();
    return m_Data->StartingTime() < now && now < EndingTime();
  }

  void JoinEvent() override {
    m_Data->SetState(EventState::PlayerInEvent);
    OnPlayerJoinedEvent.Invoke();
  }
  void ClaimEvent() override { ResetEvent(); }

  // True while an initialisation runs (ticks are ignored meanwhile).
  bool IsInitializing() const { return m_Initializing; }

 protected:
  virtual const TConfig& Config() const = 0;
  virtual IEventManagerScheduler& Scheduler() = 0;
  virtual bool AutoJoinEvent() const = 0;
  virtual bool AutoAnticipationTime() const = 0;
  // A newly announced occurrence (also at every start-up inside its anticipation window).
  virtual void InitializeNewEventData(bool eventNotShown, bool isAnticipationTime) {
    (void)eventNotShown;
    (void)isAnticipationTime;
  }
  // The end of every initialisation, before its first tick.
  virtual void InitializeEventDataInternal() {}
  virtual void TickPlayerInEvent() {}
  virtual void FinishEvent() { m_Data->SetState(EventState::ExistRewardNotClaimed); }
  virtual void ResetEvent() {
    m_Data->SetEventId(0);
    m_Data->SetState(EventState::NoEvent);
    InitializeEventData().Forget();
  }

  float DurationInHours() const { return m_Data->EventDurationInHours(); }
  foundation::LocalDateTime EndingTime() const {
    return m_Data->StartingTime() + HoursSpan(DurationInHours());
  }
  TData& Data() const { return *m_Data; }
  foundation::IDateTimeProvider& DateTimeProvider() const { return *m_DateTimeProvider; }

 private:
  // An error of the scheduler or of a hook ends the task faulted (logged by Forget) with the
  // flag still set: the event stays inert until the next start rather than run half-set.
  engine::Task<void> InitializeEventData() {
    m_Initializing = true;
    const bool eventNotShown = m_Data->State() == EventState::NoEvent;
    const bool isAnticipationTime = m_Data->State() == EventState::AnticipationTime;
    if (eventNotShown || isAnticipationTime) {
      engine::Task<void> placed = Scheduler().InitializeDateEventData();
      co_await placed;
      if (!m_Data) co_return;  // disposed while the scheduler waited
      if (m_Data->State() == EventState::AnticipationTime) {
        if (m_Data->EventId() == 0) m_Data->SetEventId(DrawEventId(m_Random));
        InitializeNewEventData(eventNotShown, isAnticipationTime);
      }
    }
    InitializeEventDataInternal();
    m_Initializing = false;
    EventState before;
    do {
      before = m_Data->State();
      Tick();
    } while (m_Data && m_Data->State() != before);
  }

  void InitEvent() { m_Data->SetState(EventState::EventRunningWithoutPlayer); }

  foundation::IDateTimeProvider* m_DateTimeProvider;
  TData* m_Data;
  bool m_Initializing = false;
  // Time-seeded, so that ids differ between devices and starts.
  std::mt19937 m_Random{static_cast<std::uint32_t>(std::chrono::steady_clock::now().time_since_epoch().count())};
};

}  // namespace foundation
