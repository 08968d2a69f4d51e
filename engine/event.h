#pragma once
// Multicast event: handlers are added and removed in pairs through the token that
// Add returns. Dispatch is safe against changes made by the handlers themselves:
// a handler added during a dispatch is first called by the next one, a handler
// removed during a dispatch is not called again, not even later in the same one.
// An event made with EventDispatch::Snapshot instead calls, in each dispatch, every
// handler registered when that dispatch began, removed ones included; its handlers
// must then stay safe to call for the rest of a dispatch that removes them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

using EventToken = std::uint64_t;

enum class EventDispatch {
  // A handler removed during a dispatch is skipped for the rest of it (the default).
  SkipRemoved,
  // A dispatch calls the handlers registered when it began, even those removed meanwhile.
  Snapshot,
};

template <class Signature>
class Event;

template <class... Args>
class Event<void(Args...)> {
 public:
  using Handler = std::function<void(Args...)>;

  Event() = default;
  explicit Event(EventDispatch dispatch) : m_Dispatch(dispatch) {}
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;
  Event(Event&&) noexcept = default;
  Event& operator=(Event&&) noexcept = default;

  // Returns a token that is never 0; keep it to remove the handler again.
  EventToken Add(Handler handler) {
    if (!handler) return 0;
    EventToken token = ++m_LastToken;
    m_Entries.push_back(Entry{token, std::make_shared<Handler>(std::move(handler))});
    ++m_Live;
    return token;
  }

  // Removing an unknown or already removed token does nothing.
  void Remove(EventToken token) {
    if (token == 0) return;
    for (Entry& e : m_Entries) {
      if (e.token == token) {
        e.token = 0;
        e.removedDuring = m_LastDispatch;
        --m_Live;
        break;
      }
    }
    if (m_Depth == 0) Compact();
  }

  void Clear() {
    for (Entry& e : m_Entries) {
      if (e.token != 0) e.removedDuring = m_LastDispatch;
      e.token = 0;
    }
    m_Live = 0;
    if (m_Depth == 0) Compact();
  }

  std::size_t Count() const { return m_Live; }
  bool Empty() const { return m_Live == 0; }

  void Invoke(Args... args) {
    const std::uint64_t dispatch = ++m_LastDispatch;
    ++m_Depth;
    struct DepthGuard {
      Event* self;
      ~DepthGuard() {
        if (--self->m_Depth == 0) self->Compact();
      }
    } guard{this};
    const std::size_t n = m_Entries.size();
    for (std::size_t i = 0; i < n && i < m_Entries.size(); ++i) {
      // Entries stay in place while any dispatch runs, so a removed one is still here; a
      // snapshot dispatch calls it when it was removed after this dispatch began.
      if (m_Entries[i].token == 0 &&
          (m_Dispatch != EventDispatch::Snapshot || m_Entries[i].removedDuring < dispatch)) {
        continue;
      }
      // Hold the handler while it runs: it may remove itself or add others.
      std::shared_ptr<Handler> h = m_Entries[i].handler;
      (*h)(args...);
    }
  }

  void operator()(Args... args) { Invoke(std::forward<Args>(args)...); }

 private:
  struct Entry {
    EventToken token;
    std::shared_ptr<Handler> handler;
    // The last dispatch begun when the entry was removed.
    std::uint64_t removedDuring = 0;
  };

  void Compact() {
    std::erase_if(m_Entries, [](const Entry& e) { return e.token == 0; });
  }

  std::vector<Entry> m_Entries;
  EventToken m_LastToken = 0;
  std::uint64_t m_LastDispatch = 0;
  EventDispatch m_Dispatch = EventDispatch::SkipRemoved;
  std::size_t m_Live = 0;
  int m_Depth = 0;
};

// Removes its handler when it goes out of scope; for subscribers whose lifetime is a scope.
template <class Signature>
class ScopedSubscription {
 public:
  ScopedSubscription() = default;
  ScopedSubscription(Event<Signature>& event, typename Event<Signature>::Handler handler)
      : m_Event(&event), m_Token(event.Add(std::move(handler))) {}
  ScopedSubscription(const ScopedSubscription&) = delete;
  ScopedSubscription& operator=(const ScopedSubscription&) = delete;
  ScopedSubscription(ScopedSubscription&& o) noexcept { *this = std::move(o); }
  ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
    if (this != &o) {
      Reset();
      m_Event = std::exchange(o.m_Event, nullptr);
      m_Token = std::exchange(o.m_Token, 0);
    }
    return *this;
  }
  ~ScopedSubscription() { Reset(); }

  void Reset() {
    if (m_Event) m_Event->Remove(m_Token);
    m_Event = nullptr;
    m_Token = 0;
  }

 private:
  Event<Signature>* m_Event = nullptr;
  EventToken m_Token = 0;
};

}  // namespace engine
