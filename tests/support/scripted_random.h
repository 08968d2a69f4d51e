#pragma once
// A random source that answers from a script, so that draws in a test are chosen by hand.

#include <deque>

#include "foundation/utils/random_source.h"

namespace test_support {

// Range answers the next scripted integer, or the range's lowest value when the script is used
// up or the next value falls outside the range; NextDouble answers the next scripted double, or
// 0 once those are used up.
struct ScriptedRandom : foundation::IRandomSource {
  int Range(int minInclusive, int maxExclusive) override {
    if (ranges.empty()) return minInclusive;
    int v = ranges.front();
    ranges.pop_front();
    return v < minInclusive || v >= maxExclusive ? minInclusive : v;
  }
  double NextDouble() override {
    if (doubles.empty()) return 0.0;
    double v = doubles.front();
    doubles.pop_front();
    return v;
  }
  std::deque<int> ranges;
  std::deque<double> doubles;
};

}  // namespace test_support
