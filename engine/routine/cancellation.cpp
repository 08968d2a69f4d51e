/*
 * Lets a source tell running work to stop. Source and tokens share one state: cancelling sets its
 * flag once, then runs and drops its callbacks. A linked source is cancelled by a callback placed
 * on each parent token. Nothing here locks, so calls on one state belong on one thread.
 */
#include "engine/routine/cancellation.h"

#include <exception>

#include "engine/log/log.h"

namespace engine {

namespace {
void CancelState(const std::shared_ptr<detail::CancellationState>& state) {
  if (!state || state->cancelled) return;
  state->cancelled = true;
  // The list is moved out first because a callback may call Register or Unregister on this same
  // state while the loop runs.
  auto callbacks = std::move(state->callbacks);
  state->callbacks.clear();
  for (auto& [id, cb] : callbacks) {
    try {
      cb();
    } catch (const std::exception& e) {
      log::Exception("cancellation callback", e);
    } catch (...) {
      log::UnknownException("cancellation callback");
    }
  }
}
}  // namespace

std::uint64_t CancellationToken::Register(std::function<void()> callback) const {
  if (!m_State || !callback) return 0;
  if (m_State->cancelled) {
    try {
      callback();
    } catch (const std::exception& e) {
      log::Exception("cancellation callback", e);
    } catch (...) {
      log::UnknownException("cancellation callback");
    }
    return 0;
  }
  const std::uint64_t id = ++m_State->lastId;
  m_State->callbacks.emplace_back(id, std::move(callback));
  return id;
}

void CancellationToken::Unregister(std::uint64_t id) const {
  if (!m_State || id == 0) return;
  std::erase_if(m_State->callbacks, [id](const auto& p) { return p.first == id; });
}

CancellationTokenSource::CancellationTokenSource()
    : m_State(std::make_shared<detail::CancellationState>()) {}

CancellationTokenSource CancellationTokenSource::CreateLinked(
    const std::vector<CancellationToken>& tokens) {
  CancellationTokenSource linked;
  // Held weakly, so a parent's callback list does not keep a dropped linked source alive; lock()
  // then gives null and CancelState returns.
  std::weak_ptr<detail::CancellationState> weak = linked.m_State;
  for (const CancellationToken& t : tokens) {
    t.Register([weak] { CancelState(weak.lock()); });
  }
  return linked;
}

void CancellationTokenSource::Cancel() {
  CancelState(m_State);
}

}  // namespace engine
