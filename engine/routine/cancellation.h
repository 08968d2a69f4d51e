#pragma once
// Cancellation of asynchronous work. A source cancels; the tokens it hands out are read by
// the work (tasks, waits) that should stop. A default token is never cancelled.
//
//   engine::CancellationTokenSource cts;
//   engine::Task<void> t = LoadAsync(cts.Token());
//   cts.Cancel();   // t completes as cancelled, its body never resumes

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

namespace detail {
struct CancellationState {
  bool cancelled = false;
  std::uint64_t lastId = 0;
  std::vector<std::pair<std::uint64_t, std::function<void()>>> callbacks;
};
}  // namespace detail

class CancellationToken {
 public:
  CancellationToken() = default;  // never cancelled
  static CancellationToken None() { return {}; }

  bool IsCancellationRequested() const { return m_State && m_State->cancelled; }
  // Whether a source stands behind this token (a default token can never be cancelled).
  bool CanBeCanceled() const { return m_State != nullptr; }

  // Runs the callback when the source is cancelled (at once when it already is). Returns an
  // id for Unregister; 0 when nothing was registered.
  std::uint64_t Register(std::function<void()> callback) const;
  void Unregister(std::uint64_t id) const;

 private:
  friend class CancellationTokenSource;
  explicit CancellationToken(std::shared_ptr<detail::CancellationState> s)
      : m_State(std::move(s)) {}
  std::shared_ptr<detail::CancellationState> m_State;
};

class CancellationTokenSource {
 public:
  CancellationTokenSource();
  // Cancelled when any of the given tokens is.
  static CancellationTokenSource CreateLinked(const std::vector<CancellationToken>& tokens);

  CancellationToken Token() const { return CancellationToken(m_State); }
  bool IsCancellationRequested() const { return m_State->cancelled; }
  // Idempotent. Callbacks run once, in registration order; an exception from one is logged.
  void Cancel();

 private:
  std::shared_ptr<detail::CancellationState> m_State;
};

}  // namespace engine
