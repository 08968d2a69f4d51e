#pragma once
// The mob section of the tuning string in force, as the battle applies it to its mob
// configurations: one entry per mob id. A malformed section gives the built-in section; an
// entry with an unusable value gives the built-in entry of that id, or no entry.

#include <map>

#include "collection/mob_quorin_tune_override_parameters.h"

namespace collection {

class IMobQuorinTuneOverrides {
 public:
  virtual ~IMobQuorinTuneOverrides() = default;
  // Parses the section on every call; read it once where it is applied.
  virtual std::map<int, MobQuorinTuneOverrideParameters> LoadMobOverrideParameters() const = 0;
};

}  // namespace collection
