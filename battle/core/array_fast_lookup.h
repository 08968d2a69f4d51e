#pragma once
// An array of non-owning element pointers with an element-to-index map. Adding appends;
// removing moves the last element into the hole. Every simulation pass iterates one of
// these by index, so its order (insertion order, disturbed only by swap-removal) decides
// the order of fights, touches and targeting: the behaviour below is part of the results.
// The map's nodes come from a pool of the lookup's own, so that adding an element after one
// was removed reuses its node: a battle whose crowd keeps its size allocates nothing.

#include <cassert>
#include <memory_resource>
#include <unordered_map>
#include <vector>

namespace battle {

template <class T>
class ArrayFastLookup {
 public:
  // A capacity below 1 is not supported; it is taken as 1.
  explicit ArrayFastLookup(int initialCapacity)
      : m_Array(initialCapacity < 1 ? 1 : initialCapacity, nullptr),
        m_Capacity(initialCapacity < 1 ? 1 : initialCapacity) {
    m_ElementToIndex.reserve(static_cast<std::size_t>(m_Capacity));
  }

  int Count() const { return m_Count; }
  int Capacity() const { return m_Capacity; }

  T* operator[](int index) const {
    assert(index >= 0 && index < m_Count);
    return m_Array[static_cast<std::size_t>(index)];
  }

  bool Exist(const T* element) const { return m_ElementToIndex.count(element) != 0; }

  int Find(const T* element) const {
    auto it = m_ElementToIndex.find(element);
    return it == m_ElementToIndex.end() ? -1 : it->second;
  }

  bool Add(T* element) {
    if (Exist(element)) return false;
    if (static_cast<int>(m_Array.size()) < m_Count + 1) {
      m_Capacity *= 2;
      m_Array.resize(static_cast<std::size_t>(m_Capacity), nullptr);
    }
    m_ElementToIndex.emplace(element, m_Count);
    m_Array[static_cast<std::size_t>(m_Count)] = element;
    ++m_Count;
    return true;
  }

  bool Remove(const T* element) {
    auto it = m_ElementToIndex.find(element);
    if (it == m_ElementToIndex.end()) return false;
    const int i = it->second;
    m_ElementToIndex.erase(it);
    --m_Count;
    T* moved = m_Array[static_cast<std::size_t>(m_Count)];
    m_Array[static_cast<std::size_t>(i)] = moved;
    m_Array[static_cast<std::size_t>(m_Count)] = nullptr;
    if (i < m_Count) m_ElementToIndex[moved] = i;
    return true;
  }

  bool RemoveAt(int index) {
    if (index < 0 || index >= m_Count) return false;
    return Remove(m_Array[static_cast<std::size_t>(index)]);
  }

  // Makes room for `capacity` elements ahead (the array and the map's buckets), so that adding
  // up to that many allocates nothing but the map's first nodes. Never shrinks.
  void Reserve(int capacity) {
    if (capacity <= m_Capacity) return;
    m_Capacity = capacity;
    m_Array.resize(static_cast<std::size_t>(m_Capacity), nullptr);
    m_ElementToIndex.reserve(static_cast<std::size_t>(m_Capacity));
  }

  // Count 0 and a fresh array of the current capacity (capacity gained by growth stays).
  void Clear() {
    m_Array.assign(static_cast<std::size_t>(m_Capacity), nullptr);
    m_ElementToIndex.clear();
    m_Count = 0;
  }

 private:
  std::vector<T*> m_Array;
  std::pmr::unsynchronized_pool_resource m_Nodes;
  std::pmr::unordered_map<const T*, int> m_ElementToIndex{&m_Nodes};
  int m_Count = 0;
  int m_Capacity = 0;
};

}  // namespace battle
