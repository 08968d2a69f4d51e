// The screen framework's asset: any JSON text reads into settings (defaults where it is
// malformed) without throwing.

#include "foundation/ui/ui_settings.h"
#include "fuzz_support.h"

#include <nlohmann/json.hpp>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  const nlohmann::json j = nlohmann::json::parse(test_support::AsText(data, size), nullptr, false);
  if (j.is_discarded()) return 0;
  static const foundation::ScreenRegistry registry = [] {
    foundation::ScreenRegistry r;
    r.RegisterPlain("MainMenuScreen", engine::Template{});
    return r;
  }();
  foundation::UISettings s = foundation::UISettings::FromJson(j, registry);
  s.RemoveDuplicateScreens();
  return 0;
}
