#pragma once
// A mob's configuration asset: 13 base statistics, each with a multiplier applied once per
// card level above 1, and the look of its NORMAL and STRONGER units. The remote tuning can
// replace the 26 numbers (OverrideQT).

#include <cstdint>
#include <memory>
#include <string>

#include "battle/core/unit_data.h"
#include "collection/mob_quorin_tune_override_parameters.h"
#include "game/economy/card_type.h"

namespace battle {

class UnitVisualDefinition;

enum class MobType : int { None = 0, Light = 1, Medium = 2, Heavy = 4 };

// Card levels above this are taken as this (a corrupt level must not stall the game).
inline constexpr int kMaxStatLevel = 1000;

// The 26 tunable numbers are the fields of MobQuorinTuneOverrideParameters, so the remote
// tuning replaces them as one block.
class MobConfig : public collection::MobQuorinTuneOverrideParameters {
 public:
  static constexpr const char* kClassName = "MobConfig";

  int Id = -1;
  std::string ClassName;
  MobType ClassType = MobType::None;
  std::shared_ptr<UnitVisualDefinition> m_UnitVisualDefinition;

  game::CardType RelatedCardType() const { return game::CardType::Mob; }

  // The statistics at a card level: integers rounded halves to even, modifiers unrounded.
  MobParameters GetMobParameters(int level) const;
  // Copies all 26 numbers; class name, class type and visual definition stay.
  void OverrideQT(const collection::MobQuorinTuneOverrideParameters& overrides);
};

}  // namespace battle
