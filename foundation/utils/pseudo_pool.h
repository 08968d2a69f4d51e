#pragma once
// Picks a random string whose length lies strictly between two bounds.

#include <string>
#include <vector>

#include "foundation/utils/random_source.h"

namespace foundation {

class PseudoPool {
 public:
  PseudoPool() = default;
  explicit PseudoPool(std::vector<std::string> strings) : m_Strings(std::move(strings)) {}

  // Lengths > min and, unless max is -1, < max; empty (with a warning) when none fits.
  std::string GetRandomString(int minCharacterCount, int maxCharacterCount,
                              IRandomSource& random) const;

  std::vector<std::string> m_Strings;
};

// Box-Muller: sqrt(-2 ln u1) * sin(2 pi u2) * sigma + mu.
double NextGaussian(IRandomSource& random, double mu = 0.0, double sigma = 1.0);

}  // namespace foundation
