#pragma once
// The id of the remote configuration the device received; the league runs only with one (an
// empty id, the coded default, keeps it off).

#include <string>

#include <nlohmann/json.hpp>

namespace events {

struct QuorinTuneConfiguration {
  static constexpr const char* kItemName = "QuorinTuneConfiguration";
  std::string ConfigurationId;
  NLOHMANN_DEFINE_TYPE_INTRUSIVE_WITH_DEFAULT(QuorinTuneConfiguration, ConfigurationId)
};

}  // namespace events
