/*
 * Reads the level counters from the player record and advances them when a level ends. It holds no
 * counter itself, so a change shows at once to its readers, including the exotic-level rules.
 */
#include "level/progression/progression_manager.h"

#include <algorithm>

#include "foundation/save/player_data.h"
#include "level/progression/exotic_level_manager.h"

namespace level {

int ProgressionManager::Level() const {
  return m_PlayerData.Level();
}

int ProgressionManager::ProgressionIndex() const {
  // Level 7 with 2 exotic levels played gives 5, so exotic levels use up no progression step.
  return std::max(m_PlayerData.Level() - m_PlayerData.ExoticLevel(), 0);
}

int ProgressionManager::BonusLevel() const {
  return m_PlayerData.BonusLevel();
}
int ProgressionManager::ExoticLevel() const {
  return m_PlayerData.ExoticLevel();
}
bool ProgressionManager::IsFTUE() const {
  return m_PlayerData.IsFTUE();
}
int ProgressionManager::ChargeSpeedPercentageLevel() const {
  return m_PlayerData.ChargeSpeedPercentageLevel();
}

void ProgressionManager::IncreaseLevel(bool isBonusLevel, bool increaseNormal) {
  if (isBonusLevel) {
    m_PlayerData.SetBonusLevel(m_PlayerData.BonusLevel() + 1);
  } else {
    // Must be asked before either counter changes, since the rule reads both the level and the
    // exotic count.
    if (m_ExoticLevelManager && m_ExoticLevelManager->IsExoticLevel()) {
      m_PlayerData.SetExoticLevel(m_PlayerData.ExoticLevel() + 1);
    }
    if (increaseNormal) m_PlayerData.SetLevel(m_PlayerData.Level() + 1);
  }
  m_PlayerData.SetIsFTUE(false);
}

void ProgressionManager::SetDebug_Level(int level) {
  m_PlayerData.SetLevel(level);
}

}  // namespace level
