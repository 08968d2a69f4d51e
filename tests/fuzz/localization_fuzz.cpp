// The translation sheet: any text loads or is refused without throwing, and lookups on what
// loaded stay in bounds.

#include <string>

#include "fuzz_support.h"
#include "platform/localization.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  test_support::QuietLog();
  test_support::InputReader in(data, size);
  const std::string code(in.Until('\x01'));
  platform::Localization l = platform::Localization::FromText(in.Rest());
  (void)l.GetTranslation("Play", std::nullopt, true);
  l.SetLanguage(code);
  (void)l.GetTranslation("Play", std::nullopt, true);
  (void)l.GetTranslation("Play", code, false);
  (void)l.KeyExist(code);
  return 0;
}
