#pragma once
// A queue that keeps at most Limit items, dropping the oldest; safe to use from several threads.

#include <deque>
#include <mutex>
#include <vector>

namespace foundation {

template <class T>
class FixedSizedQueue {
 public:
  int Limit = 0;

  void Enqueue(T item) {
    std::lock_guard<std::mutex> lock(m_Lock);
    q.push_back(std::move(item));
    while (static_cast<int>(q.size()) > Limit && !q.empty()) q.pop_front();
  }
  void Clear() {
    std::lock_guard<std::mutex> lock(m_Lock);
    q = std::deque<T>();
  }
  // A snapshot of the items, oldest first.
  std::vector<T> GetReadOnlyCollection() const {
    std::lock_guard<std::mutex> lock(m_Lock);
    return std::vector<T>(q.begin(), q.end());
  }

 private:
  mutable std::mutex m_Lock;
  std::deque<T> q;
};

}  // namespace foundation
