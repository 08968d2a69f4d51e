#pragma once
// What the card detail popup shows of a card's unit at a level: the cannon's fire rate, a mob's
// strength, health and speed, a champion's statistics and skills. The battle and the level own
// those numbers; the composition root binds an implementation over them.

#include <functional>
#include <string>
#include <vector>

namespace collection {

enum class ChampionSkillType : int { Primary = 0, Passive = 1, Ultimate = 2 };
enum class ChampionVisualNumberStyle : int { Int = 0, Decimal = 1, Percentage = 2 };

struct ChampionSkillVisualDefinition {
  ChampionSkillType Type = ChampionSkillType::Primary;
  std::string NameKey;
  // The resource name of the skill's icon template; empty for none.
  std::string IconTemplate;
  int UnlockLevel = 1;
  bool HasProgression = false;
  ChampionVisualNumberStyle NumberStyle = ChampionVisualNumberStyle::Int;
  std::function<float(int level)> StatForLevel;
};

struct MobCardStatistics {
  int Strength = 0;
  int Health = 0;
  float SpeedModifier = 1.0f;
};

struct ChampionCardStatistics {
  bool IsGiant = false;
  int Health = 0;
  float SpeedModifier = 1.0f;
  // A giant's figures as shown: the champion's with the giant's increases added.
  int GiantStrength = 0;
  int GiantHealth = 0;
  float GiantSpeedModifier = 1.0f;
  std::vector<ChampionSkillVisualDefinition> Skills;
};

class ICardStatistics {
 public:
  virtual ~ICardStatistics() = default;
  // Units the cannon fires per second at `level`.
  virtual float CannonUnitsPerSecond(int referenceId, int level) const = 0;
  virtual MobCardStatistics MobStatistics(int referenceId, int level) const = 0;
  virtual ChampionCardStatistics ChampionStatistics(int referenceId, int level) const = 0;
  virtual bool AreUltimatesEnabled() const = 0;
};

}  // namespace collection
