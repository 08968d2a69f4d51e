// The draw list keeps the order it was given, batches neighbouring discs and drops what would
// draw nothing.

#include <gtest/gtest.h>

#include "engine/render/draw_list.h"

namespace {

using engine::Color;
using engine::Rect;
using engine::render::DrawCommand;
using engine::render::DrawList;
using Kind = engine::render::DrawCommand::Kind;

// Builds lists by hand and checks what they store, with no renderer involved. Discs sit in one
// array and a disc command refers to a run of it by first index and count, so clearing has to
// empty both. Input that would show nothing must reach neither, and rectangle intersection is
// checked apart from the list, over a table.
TEST(DrawList, NeighbouringDiscsShareABatchAndAnythingBetweenStartsANewOne) {
  DrawList list;
  list.AddDisc({1, 1}, 2.0f, Color::White());
  list.AddDisc({2, 2}, 2.0f, Color::White());
  list.AddRect({0, 0, 5, 5}, Color::Black());
  // Joining the first batch would draw this disc under the rectangle added before it, so it opens
  // a third command.
  list.AddDisc({3, 3}, 2.0f, Color::White());
  ASSERT_EQ(list.Commands().size(), 3u);
  EXPECT_EQ(list.Commands()[0].kind, Kind::Discs);
  EXPECT_EQ(list.Commands()[0].firstDisc, 0u);
  EXPECT_EQ(list.Commands()[0].discCount, 2u);
  EXPECT_EQ(list.Commands()[1].kind, Kind::Rect);
  EXPECT_EQ(list.Commands()[2].firstDisc, 2u);
  EXPECT_EQ(list.Commands()[2].discCount, 1u);
  EXPECT_EQ(list.Discs()[2].center.x, 3.0f);

  list.Clear();
  EXPECT_TRUE(list.Commands().empty());
  EXPECT_TRUE(list.Discs().empty());
}

TEST(DrawList, WhatWouldShowNothingIsLeftOut) {
  DrawList list;
  // Each call has one reason to be dropped, such as a clear colour, no width or a negative height.
  list.AddRect({0, 0, 5, 5}, Color::Clear());
  list.AddRect({0, 0, 0, 5}, Color::White());
  list.AddRect({0, 0, 5, -1}, Color::White());
  list.AddText("", 12, {0, 0, 10, 10}, engine::ui::TextAnchor::UpperLeft, Color::White());
  list.AddText("a", 0, {0, 0, 10, 10}, engine::ui::TextAnchor::UpperLeft, Color::White());
  list.AddText("a", 12, {0, 0, 10, 10}, engine::ui::TextAnchor::UpperLeft, Color::Clear());
  list.AddDisc({0, 0}, 0.0f, Color::White());
  list.AddQuad({}, Color::Clear());
  EXPECT_TRUE(list.Commands().empty());
  EXPECT_TRUE(list.Discs().empty());
}

TEST(DrawList, IntersectionOfRectangles) {
  struct Case {
    Rect a, b, expected;
  };
  // In the first case the left edge is max(0, 5) = 5 and the right edge min(10, 15) = 10, leaving
  // a width of 5.
  const Case cases[] = {
      {{0, 0, 10, 10}, {5, 5, 10, 10}, {5, 5, 5, 5}},
      {{0, 0, 10, 10}, {2, 3, 4, 5}, {2, 3, 4, 5}},    // inside
      {{0, 0, 10, 10}, {-5, -5, 30, 30}, {0, 0, 10, 10}},
      {{0, 0, 10, 10}, {20, 0, 5, 5}, {0, 0, 0, 0}},   // apart: empty at a's corner
      {{0, 0, 10, 10}, {10, 0, 5, 5}, {0, 0, 0, 0}},   // touching edges: empty
  };
  for (const Case& c : cases) {
    const Rect r = engine::render::Intersect(c.a, c.b);
    EXPECT_EQ(r, c.expected) << c.b.x << "," << c.b.y << " " << c.b.width << "x" << c.b.height;
  }
}

}  // namespace
