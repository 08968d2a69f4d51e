/*
 * Cuts the tuning string in force and the built-in default string into the four sections that the
 * getters hand out by index. Both are cut the same way, so a section and its default share an
 * index.
 */
#include "collection/armory_raw_configurations.h"

#include <cstddef>
#include <vector>

#include "collection/armory_configuration.h"
#include "collection/armory_configuration_provider.h"
#include "engine/log/log.h"

namespace collection {

namespace {

// Keeps empty parts, so positions hold: "a$$c" gives "a", "" and "c", and an empty text gives one
// empty part.
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (true) {
    const std::size_t at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

void SplitInto(const std::string& text, std::string (&out)[4], bool report) {
  std::vector<std::string> parts = Split(text, ArmoryRawConfigurations::ConfigurationsSeparator);
  if (report && parts.size() != 4) {
    // A missing section is left empty, so its loader fails and falls back to the built-in
    // section while the sections present still load.
    engine::log::Error("Armory tuning string has {} sections instead of 4", parts.size());
  }
  // All four slots are written whatever the count: missing parts become empty strings and parts
  // beyond the fourth are dropped.
  for (std::size_t i = 0; i < 4; ++i) out[i] = i < parts.size() ? parts[i] : std::string();
}

}  // namespace

ArmoryRawConfigurations::ArmoryRawConfigurations(const ArmoryConfigurationProvider& provider)
    : ArmoryRawConfigurations(provider.Config().MobCardsCannonsMobsChampionsConfig()) {}

ArmoryRawConfigurations::ArmoryRawConfigurations(const std::string& tuningString) {
  SplitInto(tuningString, m_Sections, true);
  SplitInto(ArmoryConfiguration().CardsCannonsMobsChampionsConfig, m_Defaults, false);
}

}  // namespace collection
