#pragma once
// The collection's remote tuning: switches for champions and ultimates, booster-pack drop
// chances, the cannon difficulty addition and the tuning string that carries per-card,
// per-cannon and per-mob numbers. The remote item and the developer override asset answer
// the same interface; ArmoryConfigurationProvider chooses between them.

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace collection {

// A pair of 32-bit integers (x, y), inclusive range ends as the booster packs read them.
struct IntRange {
  std::int32_t x = 0;
  std::int32_t y = 0;
  bool operator==(const IntRange&) const = default;
};

class IArmoryConfiguration {
 public:
  virtual ~IArmoryConfiguration() = default;
  virtual bool IsChampionFeatureEnabled() const = 0;
  virtual bool AreUltimatesEnabled() const = 0;
  virtual std::string BoosterPackDropChances() const = 0;
  // The tuning string: cards, cannons, mobs and champions sections separated by '$'.
  virtual std::string MobCardsCannonsMobsChampionsConfig() const = 0;
  virtual float CannonDifficultyAdditionAtMaxCannonLevel() const = 0;
  virtual IntRange BoosterPackAmountOfCardTypesRange() const = 0;
  virtual IntRange BoosterPackAmountOfCardsRange() const = 0;
};

// The built-in tuning string: the default of the remote item and the fall-back of every
// section that does not parse.
const std::string& DefaultArmoryTuningString();

// Remote-configuration item "ArmoryConfiguration".
class ArmoryConfiguration : public IArmoryConfiguration {
 public:
  static constexpr const char* kItemName = "ArmoryConfiguration";
  ArmoryConfiguration();

  bool AreChampionsEnabled = false;
  bool AreChampionUltimatesEnabled = false;
  std::string CardDropsPackDropChances = "0.5;0.75;1";
  std::string CardsCannonsMobsChampionsConfig;
  float CannonDifficultyAdditionMaxLevel = 0.0f;

  bool IsChampionFeatureEnabled() const override { return AreChampionsEnabled; }
  bool AreUltimatesEnabled() const override { return AreChampionUltimatesEnabled; }
  std::string BoosterPackDropChances() const override { return CardDropsPackDropChances; }
  std::string MobCardsCannonsMobsChampionsConfig() const override {
    return CardsCannonsMobsChampionsConfig;
  }
  float CannonDifficultyAdditionAtMaxCannonLevel() const override {
    return CannonDifficultyAdditionMaxLevel;
  }
  // Fixed, not tunable.
  IntRange BoosterPackAmountOfCardTypesRange() const override { return {1, 9}; }
  IntRange BoosterPackAmountOfCardsRange() const override { return {2, 10}; }

  // Replaces remote values that cannot be meant (a non-finite or absurd difficulty addition)
  // by the coded default, logging each. Returns the number of values replaced.
  int Sanitize();
};

// Fields missing from the JSON keep their coded defaults; a field of the wrong type is
// logged and keeps its default too.
void from_json(const nlohmann::json& j, ArmoryConfiguration& c);
void to_json(nlohmann::json& j, const ArmoryConfiguration& c);

// Developer override asset: replaces the whole remote item while m_ShouldOverrideQuorinTune
// is set.
class ArmoryCheatConfiguration : public IArmoryConfiguration {
 public:
  bool m_ShouldForceTanks = false;
  bool m_ShouldOverrideQuorinTune = false;
  bool m_AreChampionsEnabled = false;
  bool m_AreChampionUltimatesEnabled = false;
  std::string m_CardDropsPackDropChances = "0.1;0.25;0.4;0.55;0.7;0.85;1";
  std::string m_CardsCannonsMobsChampionsConfig;
  IntRange m_AmountOfCardTypesRangeBoosterPack{1, 9};
  IntRange m_AmountOfCardsRangeBoosterPack{2, 10};
  float m_CannonDifficultyAdditionAtMaxCannonLevel = 4.0f;

  bool ShouldOverrideQuorinTune() const { return m_ShouldOverrideQuorinTune; }

  bool IsChampionFeatureEnabled() const override { return m_AreChampionsEnabled; }
  bool AreUltimatesEnabled() const override { return m_AreChampionUltimatesEnabled; }
  std::string BoosterPackDropChances() const override { return m_CardDropsPackDropChances; }
  std::string MobCardsCannonsMobsChampionsConfig() const override {
    return m_CardsCannonsMobsChampionsConfig;
  }
  float CannonDifficultyAdditionAtMaxCannonLevel() const override {
    return m_CannonDifficultyAdditionAtMaxCannonLevel;
  }
  IntRange BoosterPackAmountOfCardTypesRange() const override {
    return m_AmountOfCardTypesRangeBoosterPack;
  }
  IntRange BoosterPackAmountOfCardsRange() const override {
    return m_AmountOfCardsRangeBoosterPack;
  }
};

}  // namespace collection
