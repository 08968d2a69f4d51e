#pragma once
// An array of non-owning element pointers with an element-to-index map. Adding appends;
// removing moves the last element into the hole. Every simulation pass iterates one of
// these by index, so its order (insertion order, disturbed only by swap-removal) decides
// the order of fights, touches and targeting: the behaviour below is part of the results.

#include <cassert>
#include <unordered_map>
#include <vector>

namespace battle {

template <class T>
class ArrayFastLookup {
 public:
  // A capacity below 1 is not supported; it is taken as 1.
  explicit ArrayFastLookup(int initialCapacity)
      : mArray(initialCapacity < 1 ? 1 : initialCapacity, nullptr),
        mCapacity(initialCapacity < 1 ? 1 : initialCapacity) {
    mElementToIndex.reserve(static_cast<std::size_t>(mCapacity));
  }

  int Count() const { return mCount; }
  int Capacity() const { return mCapacity; }

  T* operator[](int index) const {
    assert(index >= 0 && index < mCount);
    return mArray[static_cast<std::size_t>(index)];
  }

  bool Exist(const T* element) const { return mElementToIndex.count(element) != 0; }

  int Find(const T* element) const {
    auto it = mElementToIndex.find(element);
    return it == mElementToIndex.end() ? -1 : it->second;
  }

  bool Add(T* element) {
    if (Exist(element)) return false;
    if (static_cast<int>(mArray.size()) < mCount + 1) {
      mCapacity *= 2;
      mArray.resize(static_cast<std::size_t>(mCapacity), nullptr);
    }
    mElementToIndex.emplace(element, mCount);
    mArray[static_cast<std::size_t>(mCount)] = element;
    ++mCount;
    return true;
  }

  bool Remove(const T* element) {
    auto it = mElementToIndex.find(element);
    if (it == mElementToIndex.end()) return false;
    const int i = it->second;
    mElementToIndex.erase(it);
    --mCount;
    T* moved = mArray[static_cast<std::size_t>(mCount)];
    mArray[static_cast<std::size_t>(i)] = moved;
    mArray[static_cast<std::size_t>(mCount)] = nullptr;
    if (i < mCount) mElementToIndex[moved] = i;
    return true;
  }

  bool RemoveAt(int index) {
    if (index < 0 || index >= mCount) return false;
    return Remove(mArray[static_cast<std::size_t>(index)]);
  }

  // Count 0 and a fresh array of the current capacity (capacity gained by growth stays).
  void Clear() {
    mArray.assign(static_cast<std::size_t>(mCapacity), nullptr);
    mElementToIndex.clear();
    mCount = 0;
  }

 private:
  std::vector<T*> mArray;
  std::unordered_map<const T*, int> mElementToIndex;
  int mCount = 0;
  int mCapacity = 0;
};

}  // namespace battle
