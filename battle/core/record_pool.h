#pragma once
// The heap behind the battle's short-lived records. Units and their records come and go every
// few frames; a pool hands the freed blocks out again instead of asking the heap each time, so
// a battle in full swing allocates nothing once the pool has held its busiest moment. The pool
// is shared: a record that a body still holds keeps it alive past the controller that made it.

#include <cstddef>
#include <functional>
#include <memory>
#include <memory_resource>
#include <type_traits>
#include <unordered_map>
#include <utility>

namespace battle {

using RecordPool = std::shared_ptr<std::pmr::unsynchronized_pool_resource>;

inline RecordPool MakeRecordPool() {
  return std::make_shared<std::pmr::unsynchronized_pool_resource>();
}

template <class T>
class RecordAllocator {
 public:
  using value_type = T;
  using propagate_on_container_copy_assignment = std::true_type;
  using propagate_on_container_move_assignment = std::true_type;
  using propagate_on_container_swap = std::true_type;

  explicit RecordAllocator(RecordPool pool) noexcept : m_Pool(std::move(pool)) {}
  template <class U>
  RecordAllocator(const RecordAllocator<U>& other) noexcept : m_Pool(other.Pool()) {}

  T* allocate(std::size_t n) {
    return static_cast<T*>(m_Pool->allocate(n * sizeof(T), alignof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept {
    m_Pool->deallocate(p, n * sizeof(T), alignof(T));
  }

  const RecordPool& Pool() const noexcept { return m_Pool; }
  template <class U>
  bool operator==(const RecordAllocator<U>& other) const noexcept {
    return m_Pool == other.Pool();
  }

 private:
  RecordPool m_Pool;
};

// A record whose block (with its shared count) comes from the pool.
template <class T, class... Args>
std::shared_ptr<T> MakeRecord(const RecordPool& pool, Args&&... args) {
  return std::allocate_shared<T>(RecordAllocator<T>(pool), std::forward<Args>(args)...);
}

// A map by entity id whose nodes and buckets come from the pool (construct it with
// `RecordMap<V>(0, RecordAllocator<...>(pool))`, see MakeRecordMap).
template <class V>
using RecordMap = std::unordered_map<int, V, std::hash<int>, std::equal_to<int>,
                                     RecordAllocator<std::pair<const int, V>>>;

template <class V>
RecordMap<V> MakeRecordMap(const RecordPool& pool) {
  return RecordMap<V>(0, std::hash<int>(), std::equal_to<int>(),
                      RecordAllocator<std::pair<const int, V>>(pool));
}

}  // namespace battle
