#pragma once
// The level counters of the player record, read for everyone and advanced when a level ends.

#include "game/progress/i_progression_manager.h"

namespace foundation {
class PlayerData;
}

namespace level {

class ExoticLevelManager;

class ProgressionManager final : public game::IProgressionManager {
 public:
  explicit ProgressionManager(foundation::PlayerData& playerData) : m_PlayerData(playerData) {}

  int Level() const override;
  int ProgressionIndex() const override;
  int BonusLevel() const override;
  int ExoticLevel() const override;
  bool IsFTUE() const override;
  int ChargeSpeedPercentageLevel() const override;
  void IncreaseLevel(bool isBonusLevel, bool increaseNormal) override;

  // Developer tools: the record's level.
  int Debug_Level() const { return Level(); }
  void SetDebug_Level(int level);

  // The game scene's exotic-level rules; without them no level is exotic.
  void SetExoticLevelManager(const ExoticLevelManager* manager) { m_ExoticLevelManager = manager; }
  const ExoticLevelManager* GetExoticLevelManager() const { return m_ExoticLevelManager; }

 private:
  foundation::PlayerData& m_PlayerData;
  const ExoticLevelManager* m_ExoticLevelManager = nullptr;
};

}  // namespace level
