/*
 * Drives a pointer source through presses, moves and releases and records its down and up events
 * in one string, a letter followed by x, so that both their order and their number can be compared
 * at once.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/input/pointer_source.h"

namespace {

TEST(PointerSourceTest, EdgesAreRaisedOncePerTouchAndBrokenCoordinatesAreIgnored) {
  engine::PointerSource pointer;
  std::string seen;
  pointer.OnPointerDown.Add([&](engine::Vector2 at) { seen += "d" + std::to_string(int(at.x)); });
  pointer.OnPointerUp.Add([&](engine::Vector2 at) { seen += "u" + std::to_string(int(at.x)); });

  pointer.Release({1, 1});  // up while up: nothing
  pointer.Press({10, 0});
  pointer.Press({20, 0});  // already down: it only moves
  EXPECT_EQ(pointer.Position().x, 20.0f);
  pointer.MoveTo({std::nanf(""), 0});
  pointer.Press({INFINITY, 0});
  EXPECT_EQ(pointer.Position().x, 20.0f);
  pointer.Release();
  // Release without a position reports the last accepted one, hence u20.
  EXPECT_EQ(seen, "d10u20");
  EXPECT_FALSE(pointer.IsDown());
}

}  // namespace
