#include "devtools/scoped_debug_option.h"

#include <gtest/gtest.h>

#include <optional>
#include <type_traits>

#include "devtools/cheats_manager.h"
#include "engine/debug/debug_console.h"

namespace devtools {
namespace {

using Status = engine::debug::DebugConsole::Result::Status;

// Two holders of one container would take it back twice.
static_assert(!std::is_copy_constructible_v<ScopedDebugOption>);
static_assert(!std::is_copy_assignable_v<ScopedDebugOption>);

TEST(ScopedDebugOption, LendsItsContainerToTheConsoleForItsLifetimeOnly) {
  engine::debug::DebugConsole console;
  CheatsManager cheats(console, true);
  int pressed = 0;
  {
    ScopedDebugOption options(cheats, "Scene");
    // Filled after it was handed over: the console reads the container when a command runs.
    options->Button("Press", [&] { ++pressed; });
    ASSERT_EQ(console.Containers().size(), 1u);
    EXPECT_EQ(console.Containers().front().get(), options.get());
    EXPECT_TRUE(console.Execute("Scene.Press").ok());
    EXPECT_EQ(pressed, 1);
  }
  // The owner (and whatever its buttons reach) is gone: so is the container, and the manager
  // no longer holds it for its own disposal.
  EXPECT_EQ(console.Execute("Scene.Press").status, Status::NotFound);
  EXPECT_TRUE(console.Containers().empty());
  cheats.Dispose();
  EXPECT_EQ(pressed, 1);
}

TEST(ScopedDebugOption, TakesBackOnlyItsOwnContainerWhenAnotherHasTheSameName) {
  engine::debug::DebugConsole console;
  CheatsManager cheats(console, true);
  int kept = 0;
  ScopedDebugOption survivor(cheats, "Scene");
  survivor->Button("Press", [&] { ++kept; });
  {
    std::optional<ScopedDebugOption> replaced;
    replaced.emplace(cheats, "Scene");
    replaced.reset();
  }
  EXPECT_TRUE(console.Execute("Scene.Press").ok());
  EXPECT_EQ(kept, 1);
}

}  // namespace
}  // namespace devtools
