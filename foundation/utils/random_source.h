#pragma once
// The random source the random helpers draw from, injected so that tests can script draws.

#include <cstdint>
#include <random>

namespace foundation {

class IRandomSource {
 public:
  virtual ~IRandomSource() = default;
  // A uniform integer in [minInclusive, maxExclusive); minInclusive when the range is empty.
  virtual int Range(int minInclusive, int maxExclusive) = 0;
  // A uniform double in [0, 1).
  virtual double NextDouble() = 0;
};

// Mersenne twister, seeded by the owner (a fixed seed gives a reproducible run).
class StdRandomSource : public IRandomSource {
 public:
  explicit StdRandomSource(std::uint32_t seed = std::random_device{}()) : m_Engine(seed) {}
  int Range(int minInclusive, int maxExclusive) override {
    if (maxExclusive <= minInclusive) return minInclusive;
    return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(m_Engine);
  }
  double NextDouble() override {
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_Engine);
  }

 private:
  std::mt19937 m_Engine;
};

}  // namespace foundation
