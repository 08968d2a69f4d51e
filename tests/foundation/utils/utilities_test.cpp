/*
 * Runs the random helpers, a bounded queue and an observable value through small cases with exact
 * results. The random helpers draw from a scripted source, so each expected pick follows from the
 * numbers queued just before the call.
 */
#include <gtest/gtest.h>

#include <deque>

#include "engine/log/log.h"
#include "foundation/utils/fixed_sized_queue.h"
#include "foundation/utils/list_extensions.h"
#include "foundation/utils/pseudo_pool.h"
#include "foundation/utils/value_with_event.h"
#include "foundation/utils/weighted_randomizer.h"

namespace {

// Hands out scripted draws: Range answers the next integer (clamped into the range),
// NextDouble the next double.
class ScriptedRandom : public foundation::IRandomSource {
 public:
  std::deque<int> ints;
  std::deque<double> doubles;
  std::vector<std::pair<int, int>> ranges;
  int Range(int minInclusive, int maxExclusive) override {
    ranges.emplace_back(minInclusive, maxExclusive);
    int v = ints.empty() ? minInclusive : ints.front();
    if (!ints.empty()) ints.pop_front();
    // The upper bound is kept at or above the lower one, as std::clamp requires: Range(3, 3) would
    // give 3.
    return std::clamp(v, minInclusive, std::max(minInclusive, maxExclusive - 1));
  }
  double NextDouble() override {
    double v = doubles.empty() ? 0.5 : doubles.front();
    if (!doubles.empty()) doubles.pop_front();
    return v;
  }
};

TEST(RandomHelpers, DrawsFollowTheInjectedSource) {
  ScriptedRandom random;
  foundation::WeightedRandomizer<std::string> weighted;
  weighted.AddElement("A", 1);
  weighted.AddElement("B", 3);
  EXPECT_THROW(weighted.AddElement("A", 2), std::invalid_argument);
  for (int draw = 1; draw <= 4; ++draw) {
    random.ints = {draw};
    // The weights 1 and 3 split the draws 1 to 4: 1 falls to A, and 2, 3 and 4 fall to B.
    EXPECT_EQ(weighted.TakeOne(random), draw == 1 ? "A" : "B");
  }
  // The total weight is 4 and the upper bound is exclusive. The refused second A added nothing, or
  // the bound would be 7.
  EXPECT_EQ(random.ranges.back(), (std::pair<int, int>{1, 5}));
  EXPECT_FALSE(foundation::WeightedRandomizer<int>().TakeOne(random).has_value());

  foundation::PseudoPool pool({"abc", "abcd", "abcdef", "abcdefg"});
  for (int first = 0; first < 4; ++first) {
    random.ints = {first, 0, 0, 0};
    // "abc" has exactly the minimum length of 3 and is not returned, whichever first draw is
    // queued.
    EXPECT_EQ(pool.GetRandomString(3, 6, random), "abcd");
  }
  random.ints = {0, 0, 0, 0};
  // A maximum of -1 sets no upper limit on the length.
  EXPECT_EQ(pool.GetRandomString(5, -1, random), "abcdef");
  engine::log::Capture capture;
  EXPECT_EQ(pool.GetRandomString(6, 3, random), "");
  EXPECT_EQ(pool.GetRandomString(10, -1, random), "");
  // One message for the reversed range 6 to 3, one because no string is longer than 10.
  EXPECT_EQ(capture.Count("return empty"), 2u);

  // The second draw is a quarter turn, whose sine is 1, so the result is 10 + 1.1774 * 2, about
  // 12.355.
  random.doubles = {0.5, 0.25};
  EXPECT_NEAR(foundation::NextGaussian(random, 10.0, 2.0),
              10.0 + std::sqrt(-2.0 * std::log(0.5)) * 2.0, 1e-9);

  std::vector<int> list{1, 2, 3};
  // The list goes from 1,2,3 to 3,2,1, then 3,1,2, then 2,1,3.
  random.ints = {2, 2, 0};
  foundation::Shuffle(&list, random);
  EXPECT_EQ(list, (std::vector<int>{2, 1, 3}));  // swaps 0<->2, 1<->2, 2<->0
  random.ints = {1};
  EXPECT_EQ(foundation::GetRandomValue(list, random), 1);
  EXPECT_FALSE(foundation::GetRandomValue(std::vector<int>{}, random).has_value());
  foundation::Swap(&list, 0, 5);
  // The element type is spelled out because nullptr gives nothing to deduce it from.
  foundation::Shuffle<int>(nullptr, random);
  EXPECT_TRUE(capture.Contains("Can't swap indexes, the list is out of range : 5 > 3"));
  EXPECT_TRUE(capture.Contains("Can't shuffle, the list is null"));
}

TEST(FixedSizedQueue, KeepsTheNewestUpToItsLimit) {
  foundation::FixedSizedQueue<int> queue;
  queue.Limit = 2;
  for (int i = 1; i <= 3; ++i) queue.Enqueue(i);
  // The third value pushes out 1, and the rest stay oldest first.
  EXPECT_EQ(queue.GetReadOnlyCollection(), (std::vector<int>{2, 3}));
  queue.Clear();
  EXPECT_TRUE(queue.GetReadOnlyCollection().empty());
}

TEST(ValueWithEvent, RaisesOnEverySet) {
  foundation::ValueWithEvent<int> value(1);
  int raised = 0;
  value.OnValueChanged.Add([&](const int&) { ++raised; });
  // Equal to the starting value, yet it still raises the event.
  value.SetValue(1);
  value.SetValue(2);
  EXPECT_EQ(raised, 2);
  EXPECT_EQ(value.Value(), 2);
}

}  // namespace
