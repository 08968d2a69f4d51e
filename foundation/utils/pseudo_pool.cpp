/*
 * Picks strings by length and makes normally distributed numbers, both from the caller's random
 * source.
 */
#include "foundation/utils/pseudo_pool.h"

#include <cmath>
#include <numbers>

#include "engine/log/log.h"

namespace foundation {

std::string PseudoPool::GetRandomString(int minCharacterCount, int maxCharacterCount,
                                        IRandomSource& random) const {
  if (maxCharacterCount != -1 && maxCharacterCount < minCharacterCount) {
    engine::log::Warning("Error string size asked with min:{} max:{} return empty",
                         minCharacterCount, maxCharacterCount);
    return "";
  }
  // Drawn candidates are removed from this copy, so m_Strings stays whole and the loop ends after
  // at most one draw per string.
  std::vector<std::string> remaining = m_Strings;
  while (!remaining.empty()) {
    const auto index =
        static_cast<std::size_t>(random.Range(0, static_cast<int>(remaining.size())));
    std::string candidate = std::move(remaining[index]);
    remaining.erase(remaining.begin() + static_cast<std::ptrdiff_t>(index));
    const int length = static_cast<int>(candidate.size());
    // Both bounds are exclusive: min 3 and max 6 accept lengths 4 and 5, while min 3 and max 4
    // match nothing.
    if (length > minCharacterCount && (maxCharacterCount == -1 || length < maxCharacterCount)) {
      return candidate;
    }
  }
  engine::log::Warning("No string selection found with min:{} max:{} return empty",
                       minCharacterCount, maxCharacterCount);
  return "";
}

double NextGaussian(IRandomSource& random, double mu, double sigma) {
  // Separate statements fix the order of the two draws, which keeps seeded or scripted sources
  // reproducible.
  const double u1 = random.NextDouble();
  const double u2 = random.NextDouble();
  return std::sqrt(-2.0 * std::log(u1)) * std::sin(2.0 * std::numbers::pi * u2) * sigma + mu;
}

}  // namespace foundation
