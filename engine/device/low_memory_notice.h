#pragma once
// The engine's low-memory notification: raised when the system says memory runs low (SDL's
// low-memory event, passed on by the window) or when the system's own reading of available
// memory falls under a share of the total. The reading is taken every kCheckSeconds of
// unscaled time from /proc/meminfo where the system has one; it notifies once as it falls
// under kLowShare and again only after it has been back above kRecoveredShare, so a machine
// that stays short is not reported every few seconds.
//
//   auto token = notice.OnLowMemory.Add([&] { tracking.OnLowMemory(); });
//   notice.Notify();  // the window's SDL_APP_LOWMEMORY

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/di/container.h"
#include "engine/event.h"

namespace engine {

class Time;

// MemAvailable / MemTotal of a /proc/meminfo text; nullopt when either is missing or the
// total is 0.
std::optional<float> AvailableMemoryShare(std::string_view meminfo);

class LowMemoryNotice final : public di::ITickable {
 public:
  static constexpr float kCheckSeconds = 5.0f;
  static constexpr float kLowShare = 0.05f;
  static constexpr float kRecoveredShare = 0.10f;

  // Writes the system's memory reading into its argument (left empty: none). The notice keeps
  // the text between readings, so that a reader that reuses it allocates nothing.
  using MeminfoReader = std::function<void(std::string& out)>;

  // null time: no readings.
  LowMemoryNotice(const Time* time, MeminfoReader readMeminfo);

  Event<void()> OnLowMemory;
  void Notify();
  void Tick() override;
  // One reading now (the tick's, without waiting for its interval).
  void Check();

 private:
  const Time* m_Time;
  MeminfoReader m_ReadMeminfo;
  std::string m_Meminfo;
  float m_SinceCheck = 0.0f;
  bool m_Low = false;
};

// The reader of the system's /proc/meminfo into `out` (empty where there is none).
void ReadSystemMeminfo(std::string& out);

}  // namespace engine
