/*
 * Supplies the built-in tuning string and carries ArmoryConfiguration to and from JSON. A new
 * configuration starts with coded defaults, from_json overwrites the fields it can read, and
 * Sanitize then checks the one number among them. Sanitize therefore has to run after the JSON has
 * been applied.
 */
#include "collection/armory_configuration.h"

#include <cmath>

#include <nlohmann/json.hpp>

#include "engine/log/log.h"

namespace collection {

namespace {

// Section by section: cards, cannons, mobs, champions.
std::string BuildDefaultTuningString() {
  // '$' separates sections, '|' the entries of a section and ';' the fields of an entry; each
  // entry of this first section has six fields.
  std::string s =
      "0;1;0;1500;10;50|1;5;25;4000;10;50|2;2;3;2000;10;50|3;4;15;3000;10;50|"
      "5;3;8;2500;10;50|6;6;40;5000;10;50|7;7;125;10000;10;50|10;1;6;2200;10;50|"
      "11;2;30;2700;10;50|12;3;65;3600;10;50|14;0;0;2000;10;50|15;4;13;2500;10;50|"
      "16;5;45;3000;10;50|17;6;55;3200;10;50|18;7;0;1900;10;50|19;1;13;4000;10;50|"
      "20;2;23;4500;10;50";
  s += "$1;2|2;2|3;2|4;2|5;2|6;2|7;2$";
  const char* modifiers[7] = {"1.25", "0.75", "0.80", "1.10", "1.20", "0.90", "1.00"};
  const char* stats[7] = {"75", "125", "120", "90", "80", "110", "100"};
  // The numbers stay text so that they are written exactly as given: std::to_string on a double
  // would turn 0.80 into 0.800000. For i = 0 the entry begins "1;1.25;1.00;1.25", and its first 75
  // follows the four 1.00 fields. The '|' goes before each entry but the first, which avoids an
  // empty entry at the end.
  for (int i = 0; i < 7; ++i) {
    if (i > 0) s += '|';
    const std::string m = modifiers[i];
    const std::string st = stats[i];
    s += std::to_string(i + 1) + ";" + m + ";1.00;" + m + ";1.00;" + m + ";1.005;" +
         "1.00;1.00;1.00;1.00;" + st + ";1.05;" + st + ";1.05;" + st + ";1.00;" + st +
         ";1.00;400;1.00;400;1.00;300;1.00;200;1";
  }
  s += "$0;|1;|2;";
  return s;
}

// get<T>() throws before the assignment when the JSON type does not fit, null included, so the
// field is left untouched and the remaining fields are still read.
template <class T>
void ReadField(const nlohmann::json& j, const char* key, T& field) {
  auto it = j.find(key);
  if (it == j.end()) return;
  try {
    field = it->get<T>();
  } catch (const std::exception& e) {
    engine::log::Error("ArmoryConfiguration: field {} has the wrong type, default kept ({})", key,
                       e.what());
  }
}

}  // namespace

// The local static is built on first use and lives to the end of the program, so the returned
// reference can be kept.
const std::string& DefaultArmoryTuningString() {
  static const std::string s = BuildDefaultTuningString();
  return s;
}

ArmoryConfiguration::ArmoryConfiguration()
    : CardsCannonsMobsChampionsConfig(DefaultArmoryTuningString()) {}

int ArmoryConfiguration::Sanitize() {
  int replaced = 0;
  // The finiteness test is needed because NaN compares false with everything and would pass the
  // range test. The bounds themselves are allowed: 1000 stays, -1000.5 becomes 0.
  if (!std::isfinite(CannonDifficultyAdditionMaxLevel) ||
      std::fabs(CannonDifficultyAdditionMaxLevel) > 1000.0f) {
    engine::log::Error(
        "ArmoryConfiguration: CannonDifficultyAdditionMaxLevel {} is out of range, using 0",
        CannonDifficultyAdditionMaxLevel);
    CannonDifficultyAdditionMaxLevel = 0.0f;
    ++replaced;
  }
  return replaced;
}

void from_json(const nlohmann::json& j, ArmoryConfiguration& c) {
  if (!j.is_object()) {
    engine::log::Error("ArmoryConfiguration: item is not an object, defaults kept");
    return;
  }
  ReadField(j, "AreChampionsEnabled", c.AreChampionsEnabled);
  ReadField(j, "AreChampionUltimatesEnabled", c.AreChampionUltimatesEnabled);
  ReadField(j, "CardDropsPackDropChances", c.CardDropsPackDropChances);
  ReadField(j, "CardsCannonsMobsChampionsConfig", c.CardsCannonsMobsChampionsConfig);
  ReadField(j, "CannonDifficultyAdditionMaxLevel", c.CannonDifficultyAdditionMaxLevel);
}

// The keys must match those in from_json, or a written configuration would read back as defaults.
void to_json(nlohmann::json& j, const ArmoryConfiguration& c) {
  j = nlohmann::json{{"AreChampionsEnabled", c.AreChampionsEnabled},
                     {"AreChampionUltimatesEnabled", c.AreChampionUltimatesEnabled},
                     {"CardDropsPackDropChances", c.CardDropsPackDropChances},
                     {"CardsCannonsMobsChampionsConfig", c.CardsCannonsMobsChampionsConfig},
                     {"CannonDifficultyAdditionMaxLevel", c.CannonDifficultyAdditionMaxLevel}};
}

}  // namespace collection
