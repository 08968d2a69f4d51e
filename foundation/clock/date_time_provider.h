#pragma once
// The game clock: the device's local date-time, read at most once per frame so that
// everything evaluated in one frame sees the same instant.

#include <functional>

#include "engine/di/container.h"
#include "foundation/clock/date_time.h"

namespace foundation {

class IDateTimeProvider {
 public:
  virtual ~IDateTimeProvider() = default;
  virtual LocalDateTime Now() = 0;
  virtual LocalDateTime Today() = 0;
};

class DateTimeProvider : public IDateTimeProvider, public engine::di::ITickable {
 public:
  using Clock = std::function<LocalDateTime()>;
  // The device clock unless a test gives another.
  explicit DateTimeProvider(Clock deviceClock = DeviceLocalNow)
      : m_DeviceClock(std::move(deviceClock)) {}

  LocalDateTime Now() override {
    if (m_Dirty) {
      m_CachedDateTime = m_DeviceClock();
      m_Dirty = false;
    }
    return m_CachedDateTime;
  }
  LocalDateTime Today() override { return DatePart(Now()); }
  // Every frame: the next Now reads the device clock again.
  void Tick() override { m_Dirty = true; }

 private:
  Clock m_DeviceClock;
  LocalDateTime m_CachedDateTime{};
  bool m_Dirty = true;
};

}  // namespace foundation
