#pragma once
// The weighted table of the end-of-level slot machine: each entry comes out with the chance
// weight / total weight.
//
//   RandomMultiplier table = RandomMultiplier::FromJson(json, "RandomMultiplier");
//   RandomMultiplier::Multiplier m = table.SelectRandomMultiplier(random);  // m.m_MultiplierAmount

#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace foundation {
class IRandomSource;
}

namespace level {

class RandomMultiplier {
 public:
  struct Multiplier {
    int m_MultiplierAmount = 0;
    int m_Weight = 0;
    bool operator==(const Multiplier&) const = default;
  };

  RandomMultiplier() = default;
  explicit RandomMultiplier(std::vector<Multiplier> multipliers);

  // "m_Multipliers": [{"m_MultiplierAmount": 2, "m_Weight": 5}, ...]. An entry that is not an
  // object of two integers is logged and skipped; an empty table is logged (it draws {0, 0}).
  static RandomMultiplier FromJson(const nlohmann::json& json, const std::string& assetName);

  // A negative weight counts as 0 (it is clamped when the table is built, before the draw works
  // in unsigned sums). With a total weight of 0 nothing is drawn and {0, 0} comes back.
  Multiplier SelectRandomMultiplier(foundation::IRandomSource& random) const;
  const std::vector<Multiplier>& Multipliers() const { return m_Multipliers; }

 private:
  std::vector<Multiplier> m_Multipliers;
};

}  // namespace level
