#pragma once
// The tuning string in force split at '$' into its card, cannon, mob and champion sections,
// beside the same sections of the built-in default string. The string is read once.

#include <string>

namespace collection {

class ArmoryConfigurationProvider;

class ArmoryRawConfigurations {
 public:
  static constexpr char ConfigurationsSeparator = '$';

  explicit ArmoryRawConfigurations(const ArmoryConfigurationProvider& provider);
  // From a tuning string directly (tests, previews).
  explicit ArmoryRawConfigurations(const std::string& tuningString);

  const std::string& CardRawUpgradesConfigurations() const { return m_Sections[0]; }
  const std::string& CannonRawConfigurations() const { return m_Sections[1]; }
  const std::string& MobRawConfigurations() const { return m_Sections[2]; }
  const std::string& ChampionRawConfigurations() const { return m_Sections[3]; }

  const std::string& DefaultCardRawUpgradesConfigurations() const { return m_Defaults[0]; }
  const std::string& DefaultCannonRawConfigurations() const { return m_Defaults[1]; }
  const std::string& DefaultMobRawConfigurations() const { return m_Defaults[2]; }
  const std::string& DefaultChampionRawConfigurations() const { return m_Defaults[3]; }

 private:
  std::string m_Sections[4];
  std::string m_Defaults[4];
};

}  // namespace collection
