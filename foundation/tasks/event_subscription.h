#pragma once
// Subscriptions of task parts to other parts' events, removed when their owner goes.

#include <functional>
#include <memory>
#include <utility>

#include "engine/event.h"

namespace foundation {

// Removes its subscription when destroyed.
class Unsubscriber {
 public:
  Unsubscriber() = default;
  explicit Unsubscriber(std::function<void()> remove) : m_Remove(std::move(remove)) {}
  Unsubscriber(const Unsubscriber&) = delete;
  Unsubscriber& operator=(const Unsubscriber&) = delete;
  Unsubscriber(Unsubscriber&& o) noexcept : m_Remove(std::exchange(o.m_Remove, {})) {}
  Unsubscriber& operator=(Unsubscriber&& o) noexcept {
    if (this != &o) {
      Reset();
      m_Remove = std::exchange(o.m_Remove, {});
    }
    return *this;
  }
  ~Unsubscriber() { Reset(); }
  void Reset() {
    if (m_Remove) m_Remove();
    m_Remove = {};
  }

 private:
  std::function<void()> m_Remove;
};

// Adds the handler to the event until the returned Unsubscriber goes. An event that calls the
// handlers of a raise's start (the game events bus) may still call this one after it was
// removed in that raise, its owner perhaps gone: the handler then does nothing.
template <class... Args, class F>
Unsubscriber Subscribe(engine::Event<void(Args...)>& event, F handler) {
  auto alive = std::make_shared<bool>(true);
  engine::EventToken token =
      event.Add([weak = std::weak_ptr<bool>(alive), handler = std::move(handler)](Args... args) {
        if (weak.expired()) return;
        handler(args...);
      });
  return Unsubscriber([&event, token, alive = std::move(alive)] { event.Remove(token); });
}

}  // namespace foundation
