// The factions' running radius: the tree's answers are those of a walk over every position,
// for sizes on both sides of a power of two, while positions die one by one.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "battle/core/prefix_radius_tree.h"

namespace battle {
namespace {

struct Entry {
  int team;
  float radius;
};

float Walk(const std::vector<Entry>& entries, int last, int team) {
  float best = PrefixRadiusTree::kNone;
  for (int i = 0; i <= last; ++i) {
    if (entries[static_cast<std::size_t>(i)].team != team) {
      best = std::max(best, entries[static_cast<std::size_t>(i)].radius);
    }
  }
  return best;
}

TEST(PrefixRadiusTreeTest, AnswersAsAWalkOverEveryPositionForAnySize) {
  std::uint32_t seed = 99;
  auto next = [&seed](int n) {
    seed = seed * 1664525u + 1013904223u;
    return static_cast<int>((seed >> 8) % static_cast<std::uint32_t>(n));
  };
  for (const int n : {1, 2, 3, 5, 7, 64, 65, 1000, 1025}) {
    SCOPED_TRACE(n);
    std::vector<Entry> entries;
    PrefixRadiusTree tree;
    tree.Reset(n);
    for (int i = 0; i < n; ++i) {
      // Three factions; ties between them are common (few distinct radii).
      entries.push_back({1 + next(3), 0.5f * static_cast<float>(1 + next(6))});
      tree.Place(i, entries.back().team, entries.back().radius);
    }
    tree.Rebuild();
    for (int round = 0; round < 3; ++round) {
      for (int team = 1; team <= 3; ++team) {
        EXPECT_EQ(tree.MaxExcept(team), Walk(entries, n - 1, team)) << team;
        for (int k = 0; k < 20; ++k) {
          const int last = next(n);
          ASSERT_EQ(tree.PrefixMaxExcept(last, team), Walk(entries, last, team))
              << "team " << team << " up to " << last << " in round " << round;
        }
      }
      // A third of the units die.
      for (int k = 0; k < std::max(1, n / 3); ++k) {
        const int i = next(n);
        entries[static_cast<std::size_t>(i)].radius = PrefixRadiusTree::kNone;
        tree.Set(i, entries[static_cast<std::size_t>(i)].team, PrefixRadiusTree::kNone);
      }
    }
  }
}

}  // namespace
}  // namespace battle
