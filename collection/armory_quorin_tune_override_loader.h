#pragma once
// Loaders of the tuning string's sections. Grammar: entries separated by '|', values by ';',
// the first value the entry's id; integers decimal, fractions single-precision with a dot.
// A section that does not parse (a bad value, too few values, an id twice) is abandoned
// whole: the loader logs its error once and parses the built-in default section instead.
// A section that parses but carries a value that cannot be meant (NaN, infinite, negative
// where a count or divisor is meant, far out of range) keeps its other entries; that entry
// is logged and replaced by the built-in entry of the same id (dropped when there is none).

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

#include "collection/armory_raw_configurations.h"
#include "collection/cannon_quorin_tune_override_parameters.h"
#include "collection/card_quorin_tune_override_parameters.h"
#include "collection/i_mob_quorin_tune_overrides.h"
#include "collection/mob_quorin_tune_override_parameters.h"
#include "engine/log/log.h"

namespace collection {

// Thrown by a section parser for any format error; carries the reason.
class TuningFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

template <class T>
class ArmoryQuorinTuneOverrideLoader {
 public:
  using Map = std::map<int, T>;

  explicit ArmoryQuorinTuneOverrideLoader(const ArmoryRawConfigurations& rawConfigurations)
      : m_RawConfigurations(&rawConfigurations) {}
  virtual ~ArmoryQuorinTuneOverrideLoader() = default;

  virtual const std::string& QuorinTuneRawConfiguration() const = 0;
  virtual const std::string& DefaultRawConfiguration() const = 0;
  virtual std::string_view ErrorMessageQuorinTuneWrongFormatted() const = 0;
  // Parses one section; throws TuningFormatError.
  virtual Map LoadCardOverrideUpgradesParameters(const std::string& rawConfiguration) const = 0;
  // Empty when the entry's values are usable, else why not.
  virtual std::string CheckEntry(const T& entry) const = 0;

  // The section in force, or the built-in section when it does not parse.
  Map LoadCardOverrideUpgradesParameters() const {
    Map map;
    try {
      map = LoadCardOverrideUpgradesParameters(QuorinTuneRawConfiguration());
    } catch (const TuningFormatError& e) {
      engine::log::Error("{}", ErrorMessageQuorinTuneWrongFormatted());
      engine::log::Info("Tuning section rejected: {}", e.what());
      return LoadDefaults();
    }
    ReplaceUnusableEntries(map);
    return map;
  }

  bool TryLoadCardOverrideUpgradesParameters(const std::string& rawConfiguration, Map& map) const {
    try {
      map = LoadCardOverrideUpgradesParameters(rawConfiguration);
      return true;
    } catch (const TuningFormatError&) {
      map.clear();
      return false;
    }
  }

 protected:
  const ArmoryRawConfigurations& Raw() const { return *m_RawConfigurations; }

 private:
  Map LoadDefaults() const {
    try {
      return LoadCardOverrideUpgradesParameters(DefaultRawConfiguration());
    } catch (const TuningFormatError& e) {
      engine::log::Error("Built-in tuning section does not parse: {}", e.what());
      return {};
    }
  }

  void ReplaceUnusableEntries(Map& map) const {
    Map defaults;
    bool defaultsLoaded = false;
    for (auto it = map.begin(); it != map.end();) {
      const std::string why = CheckEntry(it->second);
      if (why.empty()) {
        ++it;
        continue;
      }
      if (!defaultsLoaded) {
        defaults = LoadDefaults();
        defaultsLoaded = true;
      }
      auto d = defaults.find(it->first);
      if (d != defaults.end()) {
        engine::log::Error("Tuning entry {} has an unusable value ({}); built-in entry used",
                           it->first, why);
        it->second = d->second;
        ++it;
      } else {
        engine::log::Error("Tuning entry {} has an unusable value ({}); entry ignored", it->first,
                           why);
        it = map.erase(it);
      }
    }
  }

  const ArmoryRawConfigurations* m_RawConfigurations;
};

class CardsArmoryQuorinTuneOverrideLoader
    : public ArmoryQuorinTuneOverrideLoader<CardQuorinTuneOverrideParameters> {
 public:
  using ArmoryQuorinTuneOverrideLoader::ArmoryQuorinTuneOverrideLoader;
  using ArmoryQuorinTuneOverrideLoader::LoadCardOverrideUpgradesParameters;

  const std::string& QuorinTuneRawConfiguration() const override {
    return Raw().CardRawUpgradesConfigurations();
  }
  const std::string& DefaultRawConfiguration() const override {
    return Raw().DefaultCardRawUpgradesConfigurations();
  }
  std::string_view ErrorMessageQuorinTuneWrongFormatted() const override {
    return "Trying to load card configuration that is wrong formatted";
  }
  Map LoadCardOverrideUpgradesParameters(const std::string& rawConfiguration) const override;
  std::string CheckEntry(const CardQuorinTuneOverrideParameters& entry) const override;
};

class CannonArmoryQuorinTuneOverrideLoader
    : public ArmoryQuorinTuneOverrideLoader<CannonQuorinTuneOverrideParameters> {
 public:
  using ArmoryQuorinTuneOverrideLoader::ArmoryQuorinTuneOverrideLoader;
  using ArmoryQuorinTuneOverrideLoader::LoadCardOverrideUpgradesParameters;

  const std::string& QuorinTuneRawConfiguration() const override {
    return Raw().CannonRawConfigurations();
  }
  const std::string& DefaultRawConfiguration() const override {
    return Raw().DefaultCannonRawConfigurations();
  }
  std::string_view ErrorMessageQuorinTuneWrongFormatted() const override {
    return "Trying to load a cannon configuration that is wrong formatted";
  }
  Map LoadCardOverrideUpgradesParameters(const std::string& rawConfiguration) const override;
  std::string CheckEntry(const CannonQuorinTuneOverrideParameters& entry) const override;
};

// Also the mob section as other subsystems read it (IMobQuorinTuneOverrides).
class MobArmoryQuorinTuneOverrideLoader
    : public ArmoryQuorinTuneOverrideLoader<MobQuorinTuneOverrideParameters>,
      public IMobQuorinTuneOverrides {
 public:
  using ArmoryQuorinTuneOverrideLoader::ArmoryQuorinTuneOverrideLoader;
  using ArmoryQuorinTuneOverrideLoader::LoadCardOverrideUpgradesParameters;

  std::map<int, MobQuorinTuneOverrideParameters> LoadMobOverrideParameters() const override {
    return LoadCardOverrideUpgradesParameters();
  }

  const std::string& QuorinTuneRawConfiguration() const override {
    return Raw().MobRawConfigurations();
  }
  const std::string& DefaultRawConfiguration() const override {
    return Raw().DefaultMobRawConfigurations();
  }
  std::string_view ErrorMessageQuorinTuneWrongFormatted() const override {
    return "Trying to load a mob configuration that is wrong formatted";
  }
  Map LoadCardOverrideUpgradesParameters(const std::string& rawConfiguration) const override;
  std::string CheckEntry(const MobQuorinTuneOverrideParameters& entry) const override;
};

}  // namespace collection
