/*
 * Checks that a capture sees formatted lines from the set level upward, that a Debug line is
 * dropped at Info, and that a logged exception counts as one Error carrying its message.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/event.h"
#include "engine/log/log.h"

namespace {

TEST(Log, CaptureSeesLinesAtOrAboveTheLevel) {
  engine::log::Capture capture;
  engine::log::SetLevel(engine::log::Level::Info);
  engine::log::Debug("hidden {}", 1);
  engine::log::Info("shown {}", 2);
  engine::log::Exception("Update", std::runtime_error("boom"));
  EXPECT_FALSE(capture.Contains("hidden"));
  EXPECT_TRUE(capture.Contains("shown 2"));
  EXPECT_EQ(capture.Count(engine::log::Level::Error), 1u);
  EXPECT_TRUE(capture.Contains("boom"));
}

}  // namespace
