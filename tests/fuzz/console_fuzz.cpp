// The debug console's command lines ("Container.Member", "Member=value"), as --console and
// --console-file hand them over: every line is done, refused or not found, never more.

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "engine/debug/debug_console.h"
#include "fuzz_support.h"

namespace {

struct Values {
  bool flag = false;
  std::int64_t count = 0;
  double speed = 1.0;
  std::string name;
  int choice = 0;
};

engine::debug::DebugConsole& Console(Values& v) {
  static engine::debug::DebugConsole console;
  static const bool built = [&] {
    auto gameplay = std::make_shared<engine::debug::OptionContainer>("Gameplay");
    gameplay->Button("AddCurrency", [&v] { ++v.count; })
        .Bool("GodMode", [&v] { return v.flag; }, [&v](bool b) { v.flag = b; })
        .Int("Coins", [&v] { return v.count; }, [&v](std::int64_t n) { v.count = n; })
        .Float("Speed", [&v] { return v.speed; }, [&v](double d) { v.speed = d; })
        .String("Name", [&v] { return v.name; }, [&v](const std::string& s) { v.name = s; })
        .Choice("Tab", {"Levels", "Misc"}, [&v] { return v.choice; }, [&v](int c) {
          if (c < 0 || c > 1) std::abort();  // a choice outside the list is never set
          v.choice = c;
        });
    console.AddOptionContainer(gameplay);
    auto levels = std::make_shared<engine::debug::OptionContainer>("Levels");
    levels->Bool("LD_Plain_03", [&v] { return v.flag; }, [&v](bool b) { v.flag = b; })
        .Int("Coins", [&v] { return v.count; });  // read-only, and a name two containers share
    console.AddOptionContainer(levels);
    return true;
  }();
  (void)built;
  return console;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  static Values values;
  engine::debug::DebugConsole& console = Console(values);
  test_support::InputReader input(data, size);
  while (!input.Empty()) (void)console.Execute(input.Until('\n'));
  return 0;
}
