/*
 * Table tests for shortening numbers to K and M text, and for telling whether two numbers would
 * still look different once shortened.
 */
#include "foundation/ui/number_abbreviation.h"

#include <gtest/gtest.h>

namespace foundation {
namespace {

// The unit is chosen before rounding, so 999999 becomes "1000K" and not "1M". Halves round up
// (1005 gives "1.01K"), trailing zeros are dropped, and negative numbers are not shortened.
TEST(NumberAbbreviationTest, AbbreviatesByTable) {
  struct Case {
    long long number;
    int decimals;
    const char* text;
  } cases[] = {
      {999, 2, "999"},    {1000, 2, "1K"},      {1234, 2, "1.23K"},      {2500000, 1, "2.5M"},
      {1400, 0, "1K"},    {999999, 2, "1000K"}, {-5000, 2, "-5000"},     {1500, 0, "2K"},
      {1005, 2, "1.01K"}, {1000000, 3, "1M"},   {12345678, 2, "12.35M"}, {0, 2, "0"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NumberAbbreviation::Abbreviate(c.number, c.decimals), c.text)
        << c.number << " with " << c.decimals;
  }
}

// Numbers are compared after an integer division by the smallest visible step: with two decimals
// in thousands that is 10, so 1234 and 1239 both give 123.
TEST(NumberAbbreviationTest, IsVisibleDifferentByTable) {
  struct Case {
    long long left, right;
    int decimals;
    bool different;
  } cases[] =
      {
          {1234, 1239, 2, false},
          {999, 1000, 2, true},
          {1500000, 1540000, 1, false},
          {5, 5, 2, false},
          {5, 6, 2, true},
          {1200, 1300, 1, true},
          {999999, 1000000, 2, false},  // both in thousands: 9999 and 10000 ... see below
          {1000, 2000, 4, false},       // 10^(3-4) is no integer step: nothing is told apart
      };
  // 999999 / 10 = 99999 and 1000000 / 10 = 100000 differ.
  cases[6].different = true;
  for (const Case& c : cases) {
    EXPECT_EQ(NumberAbbreviation::IsVisibleDifferent(c.left, c.right, c.decimals), c.different)
        << c.left << " vs " << c.right << " with " << c.decimals;
  }
}

}  // namespace
}  // namespace foundation
