#pragma once
// A random choice by integer weights: each item's chance is its weight over the sum.

#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "foundation/utils/random_source.h"

namespace foundation {

template <class T>
class WeightedRandomizer {
 public:
  WeightedRandomizer() = default;
  // Pairs in enumeration order.
  explicit WeightedRandomizer(std::vector<std::pair<T, int>> weights)
      : m_Weights(std::move(weights)) {
    Recompute();
  }

  // An item already present is an error.
  void AddElement(const T& item, int weight) {
    for (const auto& [existing, w] : m_Weights) {
      if (existing == item)
        throw std::invalid_argument("An item with the same key has already been added.");
    }
    m_Weights.emplace_back(item, weight);
    Recompute();
  }
  int Count() const { return static_cast<int>(m_Weights.size()); }
  int Sum() const { return m_Sum; }

  // Draws r in 1..sum and walks the items in insertion order; none when the sum is 0.
  std::optional<T> TakeOne(IRandomSource& random) const {
    int r = random.Range(1, m_Sum + 1);
    for (const auto& [item, weight] : m_Weights) {
      r -= weight;
      if (r <= 0) {
        if (weight <= 0) continue;
        return item;
      }
    }
    return std::nullopt;
  }

 private:
  void Recompute() {
    m_Sum = 0;
    for (const auto& [item, weight] : m_Weights) m_Sum += weight;
  }
  std::vector<std::pair<T, int>> m_Weights;
  int m_Sum = 0;
};

}  // namespace foundation
