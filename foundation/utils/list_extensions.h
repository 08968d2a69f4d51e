#pragma once
// Random picks, shuffling and swapping over vectors.

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"
#include "foundation/utils/random_source.h"

namespace foundation {

// None for an empty list; otherwise the element at a uniformly random index.
template <class T>
std::optional<T> GetRandomValue(const std::vector<T>& list, IRandomSource& random) {
  if (list.empty()) return std::nullopt;
  return list[static_cast<std::size_t>(random.Range(0, static_cast<int>(list.size())))];
}

template <class T>
void Swap(std::vector<T>* list, std::size_t i, std::size_t j) {
  if (!list) {
    engine::log::Warning("Can't swap indexes, the list is null");
    return;
  }
  if (i >= list->size() || j >= list->size()) {
    engine::log::Warning("Can't swap indexes, the list is out of range : {} > {}", std::max(i, j),
                         list->size());
    return;
  }
  using std::swap;
  swap((*list)[i], (*list)[j]);
}

// Every element is swapped with one at a random index of the whole list.
template <class T>
void Shuffle(std::vector<T>* list, IRandomSource& random) {
  if (!list) {
    engine::log::Warning("Can't shuffle, the list is null");
    return;
  }
  const int count = static_cast<int>(list->size());
  for (int i = 0; i < count; ++i) {
    Swap(list, static_cast<std::size_t>(i), static_cast<std::size_t>(random.Range(0, count)));
  }
}

}  // namespace foundation
