#pragma once
// Delayed and per-frame callbacks of the server connection, run from the frame update on
// unscaled time, so slow motion and paused adverts do not hold back a sign-in.

#include <cstdint>
#include <functional>
#include <vector>

namespace online {

class NakamaTimer {
 public:
  using CallbackId = std::uint64_t;
  // Seconds since the application started, unscaled.
  using Clock = std::function<double()>;

  explicit NakamaTimer(Clock now) : m_Now(std::move(now)) {}

  CallbackId DelayedCallback(double delaySeconds, std::function<void()> action);
  // Runs every frame until cancelled.
  CallbackId UpdateCallback(std::function<void()> action);
  void CancelCallback(CallbackId id);
  // Runs the entries due now, as a snapshot: an entry added by a callback waits for the next
  // frame; one cancelled by a callback does not run.
  void Update();

  bool IsPending(CallbackId id) const;
  // The due time of a delayed entry, or a negative value.
  double DueTime(CallbackId id) const;

 private:
  struct NakamaDelayedCallback {
    CallbackId Id;
    double CallbackTime;
    std::function<void()> Callback;
    bool Periodic;
  };
  Clock m_Now;
  std::vector<NakamaDelayedCallback> m_Callbacks;
  CallbackId m_NextId = 1;
};

}  // namespace online
