#pragma once
// The player's champion as a match uses it: its statistics at the card level it is played
// with (ChampionParameters), the champions of one match, and the service that sets them up and
// counts the ultimate's progress. Plain records and one interface: the level states use them
// without linking the battle.

#include <string>
#include <utility>

#include "battle/core/unit_data.h"
#include "engine/event.h"

namespace game {
struct Match;
}  // namespace game

namespace battle {

// Statistics of a champion at one card level, with the templates its unit and its ultimate
// are made from (resource names; empty for none) and, for a giant in the champion's place,
// the giant's mob parameters.
struct ChampionParameters : UnitParameters {
  std::string TemplateLink;
  std::string UltimateTemplate;
  bool IsGiant = false;
  MobParameters GiantParameters;
  bool HasUltimate = false;

  ChampionParameters() = default;
  ChampionParameters(const UnitParameters& unit, std::string templateLink,
                     std::string ultimateTemplate, bool isGiant, MobParameters giantParameters,
                     bool hasUltimate)
      : UnitParameters(unit),
        TemplateLink(std::move(templateLink)),
        UltimateTemplate(std::move(ultimateTemplate)),
        IsGiant(isGiant),
        GiantParameters(std::move(giantParameters)),
        HasUltimate(hasUltimate) {}
};

// The champions of one match.
struct GameplayChampionsConfiguration {
  ChampionParameters AllyChampionParameters;
};

class IChampionsManager {
 public:
  virtual ~IChampionsManager() = default;

  // The ultimate's progress changed (or a kill came while it was already full): 0 to 1.
  engine::Event<void(float)> OnUltimateProgressed;

  // The ally champion for the match's ally mob parameters; kept as the current configuration.
  virtual GameplayChampionsConfiguration SetupChampionsConfigForMatch(
      const game::Match& match, const GameplayMobsConfiguration& mobsConfiguration) = 0;
  virtual ChampionParameters GetChampionParameters(int championId, int level) const = 0;
  virtual bool AreUltimatesEnabled() const = 0;
  // The ultimate was fired: the progress starts again from 0 (no progress event).
  virtual void OnUltimateUsed() = 0;
  virtual bool IsUltimateReady() const = 0;
  virtual float UltimateProgress() const = 0;
  virtual const GameplayChampionsConfiguration& CurrentConfig() const = 0;
};

}  // namespace battle
